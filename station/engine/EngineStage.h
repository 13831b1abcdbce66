#pragma once

#include "common/DbResult.h"
#include "common/IniDocument.h"
#include "station/engine/EngineInput.h"
#include "station/engine/EngineTexts.h"

#include <QString>
#include <optional>

class DataModule;

// What the stages of one diagnosis share: the connections, the input, what the run has found so
// far, the engine's texts and the results document being written.
struct EngineContext {
    EngineContext(DataModule& station, EngineInput input) : data(station), in(std::move(input)) {}

    DataModule& data;
    EngineInput in;
    EngineOutcome out;
    EngineTexts texts;
    IniDocument results;
    // The company's product column of the knowledge base; empty for none.
    QString companyColumn;
};

// A stage of the diagnosis. Its statements run on the local working tables and the central
// knowledge base, each on its own and in a fixed order; a failing one throws db::Error.
class EngineStage {
public:
    // Text of a stored or computed number: shortest form of the value at 15 significant digits.
    static QString numberText(double value);
    // A product column name of komp_kat; anything but a plain name reads as none.
    static QString columnName(const QString& text);

protected:
    explicit EngineStage(EngineContext& context);

    // Statement helpers: local / central, with and without a result.
    void exec(const QString& sql);
    db::Result query(const QString& sql);
    db::Result central(const QString& sql);
    // The first row's value of a one-row aggregate; nullopt when NULL or no row.
    std::optional<double> scalar(const QString& sql);
    QString d(EngineText first, int step = 0) const { return m_texts.d(first, step); }
    void put(const QString& section, const QString& key, const QString& value);

    DataModule& m_data;
    const EngineInput& m_in;
    EngineOutcome& m_out;
    EngineTexts& m_texts;
    IniDocument& m_results;
    QString& m_companyColumn;
};
