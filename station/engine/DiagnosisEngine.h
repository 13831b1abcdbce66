#pragma once

#include "common/DbResult.h"
#include "common/IniDocument.h"
#include "station/engine/EngineInput.h"
#include "station/engine/EngineTexts.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

class DataModule;

// The diagnosis engine: FillVvod copies the readings into vvod, RunDiagnosis runs the seven
// stages against the local working tables and the central knowledge base and writes
// base/date.ini, SaveDan stores the test in the history. Every statement runs on its own, in a
// fixed order; a failing one throws db::Error and ends the operation there, and a failed run
// leaves the results file on disk as it was.
class DiagnosisEngine {
public:
    DiagnosisEngine(DataModule& data, EngineInput input);

    void fillInputTable();
    void runDiagnosis();
    // Stores the test in the history, naming its archive (a file of arh/ already written), and
    // returns the id of the new row.
    int storeTest(const QString& archiveFile);

    const EngineOutcome& outcome() const { return m_out; }

    // Row tie-break offsets of an age band, rows 1..5 (ages outside 0..100 take the nearest band).
    static std::array<const char*, 5> rowOffsets(int age);
    // Completed years on a day.
    static int ageOn(const QDate& birth, const QDate& today);
    // Text of a stored or computed number: shortest form of the value at 15 significant digits.
    static QString numberText(double value);
    // A product column name of komp_kat; anything but a plain name reads as none.
    static QString columnName(const QString& text);
    // The condition statement of one knowledge-base rule, and its WHERE part.
    static QString conditionSql(const db::Result& rule);
    static QString conditionWhere(const db::Result& rule);
    // The biological-age text: whole years and the word form of the last digit.
    QString bioAgeText(double bioAge) const;

    // The stages of RunDiagnosis in their order, open so that a stage can be driven on its own
    // after the opening stage; the results document is saved only by RunDiagnosis. What a stage
    // finds for later stages it returns, and they take it as an argument.
    const IniDocument& results() const { return m_results; }
    void opening();
    // Returns the mean of the smoothed readings ("sred").
    double profile();
    // Returns the cancer marker ("onko"): 1 when the mutation reading stands out, else 0.
    double indicators();
    void matching(double onko, double sred);
    // Returns the largest weight among the spine segments.
    double spine();
    void mineralsAndVitamins(double onko);
    // Returns the deviation of organ system 14 in percent, when the system is listed.
    std::optional<double> organs(double sred);
    void recovery();
    // Returns the parasite balance: the mean ZA reading less the mean of the matched D readings.
    double summary();
    void parasites(double balance);
    void diseaseGroups(double onko, std::optional<double> system14, double spineMax);
    void recommendations();

private:
    // Statement helpers: local / central, with and without a result.
    void exec(const QString& sql);
    db::Result query(const QString& sql);
    db::Result central(const QString& sql);
    // The first row's value of a one-row aggregate; nullopt when NULL or no row.
    std::optional<double> scalar(const QString& sql);
    QString d(int n) const { return m_texts.d(n); }
    void put(const QString& section, const QString& key, const QString& value);

    // Parts of the stages.
    void ageAndSex();
    void dominantPhase();
    double smoothing();
    void readingExport(double sred);
    void header();
    void ranks();
    void earlyLateRows();
    void firstRowSpread();
    struct RuleCount {
        int count = 0;
        std::optional<double> max;
    };
    // Every rule's count of readings within its bounds and their largest smoothed value.
    std::vector<RuleCount> conditionCounts(db::Result& rules);
    // A rule matches on its count and marker, then its age, sex and organ filters may drop it.
    static bool matches(const db::Result& rule, int count, double onko);
    bool filteredOut(const db::Result& rule, int sexCode) const;
    // A matched rule's row of the temp_d insert.
    QString insertValues(const db::Result& rule, const QString& mx) const;
    void insertMatches(const QStringList& rows);
    void removeDuplicates();
    // Sets a column of temp_d row by row from (id, value) pairs.
    void updateById(const QString& column, const QList<QPair<QString, QString>>& values);
    void minerals();
    void vitamins(double onko);
    void weights(double sred);
    void loadIndicator(double sred);

    DataModule& m_data;
    EngineInput m_in;
    EngineOutcome m_out;
    EngineTexts m_texts;
    IniDocument m_results;
    QString m_companyColumn;
};
