/*
 * Writes the organ-system lines, the recovery grades of the diagnosis groups and the biological
 * age into the results file, reading the local vvod and temp_d tables. organs compares each
 * system's largest smoothed reading in rows 1 and 2 against that in rows 4 and 5 to name its
 * state, and measures the system's peak against the mean sred. It then adds one line for a J value
 * computed from readings 31 to 35. recovery grades each group by its largest vall4 against thirds
 * of the spread of vall4, then turns the patient's age, m_out.pzFrac and the count of groups below
 * the mean into the biological age.
 */
#include "station/engine/OrganStage.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

#include <cmath>

namespace {

// Ids of organ systems in s_fs that get special handling in organs.
constexpr int kGallBladderSystem = 3;
constexpr int kGenitalSystem = 11;
constexpr int kProcSystem = 14;

} // namespace

std::optional<double> OrganStage::organs(double sred)
{
    std::optional<double> system14;
    const QString section = QStringLiteral("func_org");
    // kf is max1-max2, and its sign picks reduced, normal or increased function; proc is how far
    // the system's peak lies from sred in percent, e.g. a peak of 0.55 against sred 0.5 gives
    // |(1.1-1)*100| = 10.0. Through the LEFT JOIN, a system with no readings still gets a line,
    // with NULL kf and proc.
    db::Result systems = query(QStringLiteral("SELECT n1.id, n1.mer, n1.name as name, round((max1-max2),1) as kf,\n")
                               + QStringLiteral(" case when round(max1-max2,1)<0 then ")
                               + sql::text(QLatin1Char(' ') + d(EngineText::ReducedFunction))
                               + QStringLiteral(" else case when round(max1-max2,1)=0 then ")
                               + sql::text(QLatin1Char(' ') + d(EngineText::NormalFunction)) + QStringLiteral(" else ")
                               + sql::text(QLatin1Char(' ') + d(EngineText::IncreasedFunction))
                               + QStringLiteral("end end AS name2,\n") + QStringLiteral(" round(abs((n2.max/")
                               + numtext::fourDecimal(sred) + QStringLiteral("-1)*100),1) AS proc\n")
                               + QStringLiteral(" FROM s_fs AS n1\n LEFT JOIN (SELECT name, max(vall_avg2) as max,\n"
                                                " max(case when nom in (1,2) then vall_avg2 else 0 end) as max1,\n"
                                                " max(case when nom in (4,5) then vall_avg2 else 0 end) as max2\n"
                                                " FROM vvod where id<71 Group by name) AS n2 ON n1.mer=n2.name"));
    const QString neutral = QLatin1Char(' ') + d(EngineText::NormalFunction);
    int z = 1;
    for (; systems.next(); ++z) {
        const int id = systems.toInt(QStringLiteral("id"));
        const double proc = systems.toDouble(QStringLiteral("proc"));
        // A NULL proc is shown as empty text instead of a number.
        const QString procText = systems.isNull(QStringLiteral("proc")) ? QString() : numberText(proc);
        // The deviation tail is only added when kf is not zero.
        QString tail = systems.toDouble(QStringLiteral("kf")) == 0
            ? QString()
            : d(EngineText::Deviation) + QLatin1Char(' ') + procText + QLatin1Char('%');
        QString state = systems.text(QStringLiteral("name2"));
        const bool gallBladder = m_in.organs[0] == 1 && id == kGallBladderSystem;
        const bool genital = m_in.organs[1] == 1 && m_in.organs[2] == 1 && id == kGenitalSystem;
        // The flags in m_in.organs force the neutral wording and drop the tail for the
        // gall-bladder system and, when both are set, for the genital system; a proc of exactly 0
        // does the same.
        if (gallBladder || genital || proc == 0) {
            state = neutral;
            tail.clear();
        }
        // system14 stays empty when no listed system has id 14.
        if (id == kProcSystem)
            system14 = proc;
        // Keys run st1, st2, … in query order; z is still one past the last system after the loop,
        // so the J line takes the next key.
        put(section, QStringLiteral("st%1").arg(z),
            systems.text(QStringLiteral("name")) + state + QLatin1Char(' ') + tail);
    }

    // VAL is a quarter of the percent by which reading 33 differs from the mean of readings 31 to
    // 35. For example, a mean of 0.4 and reading 33 at 0.5 give 25%, so VAL is 6.25 rounded to one
    // decimal. KF is rounded to a whole percent, so a 0.3% rise still reads as increased but shows
    // no percentage.
    db::Result j = query(
        QStringLiteral("SELECT ABS(ROUND((MAX2/MAX1-1)*100/4,1)) AS VAL, ROUND((MAX2/MAX1-1)*100) AS KF,\n")
        + QStringLiteral("  case when ROUND((MAX2/MAX1-1)*100,1)<0 then ")
        + sql::text(QLatin1Char(' ') + d(EngineText::ReducedFunction))
        + QStringLiteral(" else case when ROUND((MAX2/MAX1-1)*100,1)=0 then ")
        + sql::text(QLatin1Char(' ') + d(EngineText::NormalFunction)) + QStringLiteral(" else ")
        + sql::text(QLatin1Char(' ') + d(EngineText::IncreasedFunction)) + QStringLiteral("end end AS name2\n")
        + QStringLiteral(" FROM (SELECT   avg(vall) as max1,\n sum(case when id=33 then vall else 0 end) as max2\n"
                         " from vvod where  id in (31,32,33,34,35)) a"));
    // An aggregate without GROUP BY returns exactly one row, so this next() always lands on it.
    j.next();
    // A J mean of 0 leaves the ratio undefined (NULL): the line then reads as balanced.
    const bool undefined = j.isNull(QStringLiteral("KF"));
    const QString state = undefined ? neutral : j.text(QStringLiteral("name2"));
    const QString tail = !undefined && j.toInt(QStringLiteral("KF")) != 0 ? QLatin1Char(' ') + d(EngineText::Deviation)
            + QLatin1Char(' ') + numberText(j.toDouble(QStringLiteral("VAL"))) + QLatin1Char('%')
                                                                          : QString();
    put(section, QStringLiteral("st%1").arg(z), d(EngineText::PointJ) + QLatin1Char(' ') + state + tail);
    return system14;
}

void OrganStage::recovery()
{
    // The group with the largest single vall2 comes first, which fixes the order of the v1, v2, …
    // lines.
    db::Result groups = query(QStringLiteral(
        "select * from ( SELECT  ngrup,name_gru, max(vall4) as max_gr, sum(vall2) as sum_gr, max(vall2) as ord\n"
        " from temp_d  Group by ngrup, name_gru ) a Order by ord desc"));
    db::Result spread =
        query(QStringLiteral("SELECT avg(vall4) AS VAL, max(vall4) as vmax,min(vall4) as vmin from temp_d"));
    spread.next();
    // t is a third of the vall4 spread but is compared against the group maxima themselves. For
    // example, vmin 0.1 and vmax 0.4 give t 0.1, so a group maximum of 0.15 gets grade 2 and 0.35
    // gets grade 1.
    const double t = (spread.toDouble(QStringLiteral("vmax")) - spread.toDouble(QStringLiteral("vmin"))) / 3;
    double total = 0;
    int y = 1;
    while (groups.next()) {
        const double maxGr = groups.toDouble(QStringLiteral("max_gr"));
        // The total is added before the skip, so groups 3 and 10 still count toward the mean and
        // the weak count below.
        total += maxGr;
        const int ngrup = groups.toInt(QStringLiteral("ngrup"));
        if (ngrup == 3 || ngrup == 10)
            continue;
        const QString grade = maxGr <= t ? QStringLiteral(" 3 ")
            : maxGr <= 2 * t             ? QStringLiteral(" 2 ")
                                         : QStringLiteral(" 1 ");
        put(QStringLiteral("r_vost"), QStringLiteral("v%1").arg(y),
            d(EngineText::Group) + grade + d(EngineText::OfRecovery) + QLatin1Char(' ')
                + groups.text(QStringLiteral("name_gru")));
        ++y;
    }
    put(QStringLiteral("r_vost"), QStringLiteral("kol"), QString::number(y));

    // Without any group (no diagnosis matched) the mean is 0 and no group counts as weak.
    const int g = groups.rowCount();
    const double mean = g > 0 ? total / g : 0;
    int weak = 0;
    // The result is walked again by seek; a group counts as weak when its maximum lies below the
    // mean of all group maxima.
    for (int i = 0; i < g; ++i) {
        groups.seek(i);
        if (mean - groups.toDouble(QStringLiteral("max_gr")) > 0)
            ++weak;
    }
    const int age = m_out.age;
    // For example, age 40, pzFrac 0.1 and 3 weak groups give 40*0.1+40-3 = 41.
    m_out.bioAge = age * m_out.pzFrac + age - weak;
    put(QStringLiteral("osn"), QStringLiteral("biol_vozr"), bioAgeText(m_out.bioAge));
}

QString OrganStage::bioAgeText(double bioAge) const
{
    // A biological age below zero (a birth date in the future) is shown as 0 years.
    const qint64 years = bioAge > 0 ? qint64(std::trunc(bioAge)) : 0;
    const QString s = QString::number(years);
    const int last = int(years % 10);
    if (last == 1)
        return s + QLatin1Char(' ') + d(EngineText::YearOne);
    if (last >= 2 && last <= 4)
        return s + QLatin1Char(' ') + d(EngineText::YearsFew);
    if (last >= 5)
        return s + QLatin1Char(' ') + d(EngineText::YearsMany);
    // A last digit of 0 returns the bare number with no word.
    return s;
}
