/*
 * Fills the spine, mineral and vitamin parts of the results from central knowledge tables, weighed
 * against the local temp_d and vvod tables. spine scales each segment's largest vall4 against the
 * largest vall4 of all of temp_d, which it also stores in m_out.largestRuleWeight. minerals and
 * vitamins each empty their local table and refill it row by row from the central one, then write
 * result lines. The vitamin weights use the m_nom ranks in vvod, and the onko marker can lower
 * three of them afterwards.
 */
#include "station/engine/SelectionStage.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

namespace {

// Segments 51 and 52 use the three-band name2 scale and never show a percentage.
bool isTwoScaleSegment(int id) { return id == 51 || id == 52; }

} // namespace

double SelectionStage::spine()
{
    db::Result segments = central(QStringLiteral("select * from pozvon"));
    // With temp_d empty, m and both thresholds are 0.
    const double m = scalar(QStringLiteral("SELECT max(vall4) AS tep1 FROM temp_d ")).value_or(0);
    m_out.largestRuleWeight = m;
    const double h = m / 2;
    const double t = m * 0.95;
    const QString section = QStringLiteral("pozvon");
    put(section, QStringLiteral("kol"), QString::number(segments.rowCount()));
    double spineMax = 0;
    for (int y = 1; segments.next(); ++y) {
        // For example, m 0.8 gives h 0.4 and t 0.76. A segment maximum of 0.3 falls in band 1 and
        // 0.5 in band 2. At 0.8 it is band 3 for patients under 17, else band 4. A maximum of
        // exactly t is band 2 in name but band 3 in name2.
        db::Result r = query(
            QStringLiteral("SELECT Max(vall4) AS m1,\n") + QStringLiteral("case when Max(vall4)<")
            + numtext::fourDecimal(h) + QStringLiteral(" then 1 else case when Max(vall4)<=") + numtext::fourDecimal(t)
            + QStringLiteral(" then 2 else case when Max(vall4)>") + numtext::fourDecimal(t)
            + QStringLiteral(" then case when ") + QString::number(m_out.age)
            + QStringLiteral("<17 then 3 else 4 end end end end AS name,\n") + QStringLiteral("case when Max(vall4)<")
            + numtext::fourDecimal(h) + QStringLiteral(" then 1 else case when Max(vall4)<") + numtext::fourDecimal(t)
            + QStringLiteral(" then 2 else case when Max(vall4)>=") + numtext::fourDecimal(t)
            + QStringLiteral(" then 3 end end end as name2\n") + QStringLiteral("FROM temp_d WHERE id In (")
            + sql::idList(segments.text(QStringLiteral("id_d"))) + QLatin1Char(')'));
        r.next();
        const double m1 = r.toDouble(QStringLiteral("m1"));
        if (m1 > spineMax)
            spineMax = m1;
        const int id = segments.toInt(QStringLiteral("id"));
        QString text;
        double value = 0;
        // A zero maximum gets a fixed wording: the two-scale segments read normal, ids above 39
        // read no change, and the rest read unremarkable.
        if (m1 == 0) {
            text = isTwoScaleSegment(id) ? d(EngineText::SegmentNormal)
                                         : d(id > 39 ? EngineText::NoChange : EngineText::Unremarkable);
        } else if (isTwoScaleSegment(id)) {
            const int band = r.toInt(QStringLiteral("name2"));
            text = band >= 1 && band <= 3 ? d(EngineText::SegmentNormal, band - 1) : QString();
        } else {
            const int band = r.toInt(QStringLiteral("name"));
            // Only this branch gives a non-zero sv value, the segment maximum in percent.
            value = m1 * 100;
            text = (band >= 1 && band <= 4 ? d(EngineText::LoadNormal, band - 1) : QString()) + QLatin1Char(' ')
                + numtext::fourDecimal(value) + QLatin1Char('%');
        }
        put(section, QStringLiteral("st%1").arg(y), text);
        put(section, QStringLiteral("sv%1").arg(y), numberText(value));
    }
    // The largest segment maximum of all segments is returned.
    return spineMax;
}

void SelectionStage::mineralsAndVitamins(double onko)
{
    minerals();
    vitamins(onko);
}

void SelectionStage::minerals()
{
    exec(QStringLiteral("delete from mineral"));
    db::Result minerals = central(QStringLiteral("select * from mineral m inner join ")
                                  + sql::languageTable(QStringLiteral("mineral_name_"), m_in.lang)
                                  + QStringLiteral(" n on m.id=n.id Order by m.id"));
    const QString section = QStringLiteral("mineral");
    put(section, QStringLiteral("kol"), QString::number(minerals.rowCount()));
    // An empty id list gives 0 without querying.
    const auto largest = [this](const QString& list) {
        if (list.isEmpty())
            return 0.0;
        return scalar(QStringLiteral("SELECT max(vall) as max FROM temp_d \nWhere id in (") + sql::idList(list)
                      + QLatin1Char(')'))
            .value_or(0);
    };
    for (int y = 1; minerals.next(); ++y) {
        const double hi = largest(minerals.text(QStringLiteral("max")));
        const double lo = largest(minerals.text(QStringLiteral("min")));
        // The upper side wins only when strictly larger, so equal maxima are reported on the lower
        // side.
        const bool upper = hi > lo;
        QStringList lines;
        lines << QStringLiteral("insert Into mineral (id,name_kol,pitanie,opisanie,val1,name_koral,name_24) select ")
                + minerals.text(QStringLiteral("id")) + QStringLiteral(" as id, ");
        for (const char* text : {"name_kol", "pitanie", "opisanie"})
            lines << sql::text(minerals.text(QLatin1String(text))) + QStringLiteral(" as ") + QLatin1String(text)
                    + QStringLiteral(", ");
        lines << numtext::fourDecimal(lo + hi).trimmed() + QStringLiteral(" as val1, ");
        // For the upper side, the name_koral and name_24 texts are stored empty.
        lines << (upper ? QStringLiteral("'' as name_koral, ")
                        : sql::text(minerals.text(QStringLiteral("name_koral"))) + QStringLiteral(" as name_koral, "));
        lines << (upper ? QStringLiteral("'' as name_24 ")
                        : sql::text(minerals.text(QStringLiteral("name_24"))) + QStringLiteral(" as name_24 "));
        exec(lines.join(QLatin1Char('\n')));
        // The percentage is the winning maximum times the mineral's form, halved and rounded
        // half-even to one decimal; for example 0.4 and form 10 give 2. Values below 1 print
        // nothing, and the text goes to i on the upper side and to n otherwise.
        const double p = numtext::roundHalfEven((upper ? hi : lo) * minerals.toDouble(QStringLiteral("form")) / 2, 1);
        const QString percent = p < 1 ? QString() : numtext::fourDecimal(p) + QLatin1Char('%');
        put(section, QStringLiteral("i%1").arg(y), upper ? percent : QString());
        put(section, QStringLiteral("n%1").arg(y), upper ? QString() : percent);
    }
}

void SelectionStage::vitamins(double onko)
{
    exec(QStringLiteral("delete from vitamin"));
    db::Result vitamins = central(QStringLiteral("select * from sp_vitamin m inner join ")
                                  + sql::languageTable(QStringLiteral("sp_vitamin_name_"), m_in.lang)
                                  + QStringLiteral(" n on m.id=n.id Order by m.id"));
    while (vitamins.next()) {
        // k counts the readings ranked first that are in the vitamin's sp list; two or more give
        // val1 0.2, fewer give 1.
        const double k = scalar(QStringLiteral("SELECT count(id) as kol FROM vvod \nWhere m_nom=1 and id in (")
                                + sql::idList(vitamins.text(QStringLiteral("sp"))) + QLatin1Char(')'))
                             .value_or(0);
        QStringList lines;
        lines << QStringLiteral("insert Into vitamin (id,name,val1,pitanie,opisanie,pr_gr,name_k, name_koral)select ")
                + vitamins.text(QStringLiteral("id")) + QStringLiteral(" as id, ");
        lines << sql::text(vitamins.text(QStringLiteral("vitamin"))) + QStringLiteral(" as name, ");
        lines << (k >= 2 ? QStringLiteral("0.2 as val1, ") : QStringLiteral("1 as val1, "));
        lines << sql::text(vitamins.text(QStringLiteral("pitanie"))) + QStringLiteral(" as pitanie, ");
        lines << sql::text(vitamins.text(QStringLiteral("opisanie"))) + QStringLiteral(" as opisanie, ");
        lines << sql::text(vitamins.text(QStringLiteral("pr_gr"))) + QStringLiteral(" as pr_gr, ");
        lines << sql::text(vitamins.text(QStringLiteral("name"))) + QStringLiteral(" as name_k, ");
        lines << sql::text(vitamins.text(QStringLiteral("name_koral"))) + QStringLiteral(" as name_koral ");
        exec(lines.join(QLatin1Char('\n')));
    }
    // With the marker set, vitamins 1, 9 and 11 take 0.2 whatever their count gave.
    if (onko == 1.0)
        exec(QStringLiteral("update vitamin set val1=0.2 where id in (1,9,11)"));
    // The lines are read back from the local table, so n and v follow the order that the SELECT
    // returns.
    db::Result stored = query(QStringLiteral("SELECT * FROM vitamin"));
    for (int y = 1; stored.next(); ++y) {
        put(QStringLiteral("gr_vit"), QStringLiteral("n%1").arg(y), stored.text(QStringLiteral("name")));
        put(QStringLiteral("gr_vit"), QStringLiteral("v%1").arg(y),
            numberText(stored.toDouble(QStringLiteral("val1"))));
    }
}
