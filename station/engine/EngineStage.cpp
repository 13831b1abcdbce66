/*
 * Gives each stage references into the shared run context. Thin helpers send statements to the
 * local or central connection and write keys into the results document.
 */
#include "station/engine/EngineStage.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

EngineStage::EngineStage(EngineContext& context)
    : m_data(context.data), m_in(context.in), m_out(context.out), m_texts(context.texts), m_results(context.results),
      m_companyColumn(context.companyColumn)
{
}

void EngineStage::exec(const QString& sql) { m_data.local().execute(sql); }

db::Result EngineStage::query(const QString& sql) { return m_data.local().query(sql); }

db::Result EngineStage::central(const QString& sql) { return m_data.central().query(sql); }

std::optional<double> EngineStage::scalar(const QString& sql)
{
    db::Result r = query(sql);
    // isNull(0, 0) tests the first row's first column; the value is then read by that column's
    // name.
    if (!r.next() || r.isNull(0, 0))
        return std::nullopt;
    return r.toDouble(r.columns().first());
}

void EngineStage::put(const QString& section, const QString& key, const QString& value)
{
    m_results.writeString(section, key, value);
}

// Text that is not a plain identifier becomes empty.
QString EngineStage::columnName(const QString& text) { return sql::isIdentifier(text) ? text : QString(); }

// The trip through 15 significant digits drops binary noise, so 0.1 + 0.2 yields "0.3" rather than
// its 17-digit form.
QString EngineStage::numberText(double value) { return numtext::shortest(QString::number(value, 'g', 15).toDouble()); }
