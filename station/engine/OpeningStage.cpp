/*
 * Prepares a diagnosis run in a fixed order. It looks up the company's column, loads the language
 * texts and the results INI file, and copies the organ-system list from the central database into
 * the local s_fs table under the chosen language's name column. It then works out the patient's
 * age and writes age and sex to the results. Last, it sets vall2 of every reading row from vall
 * plus an age-dependent offset, which is why ageAndSex must run before the offset loop.
 */
#include "station/engine/OpeningStage.h"

#include "common/Clock.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

namespace {

// Day, month or year of a date; 0 for any other selector.
int datePart(int selector, const QDate& date)
{
    switch (selector) {
    case 1: return date.day();
    case 2: return date.month();
    case 3: return date.year();
    default: return 0;
    }
}

} // namespace

void OpeningStage::opening()
{
    db::Result company =
        central(QStringLiteral("select field from komp_kat where id=") + QString::number(m_in.company.id));
    // A company id with no row in komp_kat leaves the column name empty.
    m_companyColumn = company.next() ? columnName(company.text(QStringLiteral("field")).trimmed()) : QString();

    m_texts = EngineTexts::load(m_data.path(QStringLiteral("base/lang.ini")), m_in.lang);

    m_results = IniDocument::load(m_data.path(QStringLiteral("base/date.ini")));
    m_results.setEncoding(IniDocument::Encoding::Utf16Le);

    db::Result systems = central(QStringLiteral("select * from s_fs"));
    // The central rows are already fetched when the local table is emptied, so each opening
    // replaces the local list instead of adding to it.
    exec(QStringLiteral("Delete from s_fs"));
    const QString nameColumn = sql::languageTable(QStringLiteral("name_"), m_in.lang);
    while (systems.next()) {
        // The id goes into the insert as it stands, while mer and the language name are quoted
        // through sql::text.
        exec(QStringLiteral("insert into s_fs (id,mer,name)\n values ( ") + systems.text(QStringLiteral("id"))
             + QStringLiteral(",\n") + sql::text(systems.text(QStringLiteral("mer"))) + QStringLiteral(",\n")
             + sql::text(systems.text(nameColumn)) + QLatin1Char(')'));
    }

    ageAndSex();
    exec(QStringLiteral("update vvod set max_zn =0"));
    const auto offsets = rowOffsets(m_out.age);
    // Each of the five rows of readings below id 71 gets its own offset; for example age 35 falls
    // in the ≤45 band, so row 3 gets vall+0.005 and row 1 vall+0.001.
    for (int row = 1; row <= 5; ++row) {
        exec(QStringLiteral("update vvod set vall2 = vall+") + QLatin1String(offsets[row - 1])
             + QStringLiteral(" where id<71 and nom=") + QString::number(row));
    }
}

// The age counts down by one until the birthday has been reached this year; for example, for month
// 6 day 15 of birth and month 6 day 14 twenty-four years later, the year difference 24 becomes 23.
int OpeningStage::ageOn(const QDate& b, const QDate& today)
{
    int age = datePart(3, today) - datePart(3, b);
    if (datePart(2, today) < datePart(2, b))
        age = datePart(3, today) - datePart(3, b) - 1;
    if (datePart(2, today) == datePart(2, b) && datePart(1, today) < datePart(1, b))
        age = datePart(3, today) - datePart(3, b) - 1;
    return age;
}

void OpeningStage::ageAndSex()
{
    m_out.age = ageOn(m_in.patient.birth, Clock::current().today());
    m_results.writeInteger(QStringLiteral("osn"), QStringLiteral("old"), m_out.age);
    m_results.writeInteger(QStringLiteral("osn"), QStringLiteral("pol"), m_in.patient.sex);
}

std::array<const char*, 5> OpeningStage::rowOffsets(int age)
{
    // The largest offset moves from row 1 to row 5 as the patient grows older; a birth date in
    // the future counts as the youngest band, an age above 100 as the oldest, so that vall2 is
    // always the current test's.
    if (age <= 10)
        return {"0.005", "0.004", "0.003", "0.002", "0.001"};
    if (age <= 30)
        return {"0.001", "0.005", "0.004", "0.003", "0.002"};
    if (age <= 45)
        return {"0.001", "0.002", "0.005", "0.004", "0.003"};
    if (age <= 60)
        return {"0.001", "0.002", "0.003", "0.005", "0.004"};
    return {"0.001", "0.002", "0.003", "0.004", "0.005"};
}
