/*
 * Turns the readings in vvod and the weights in temp_d into the report's summary sections, each
 * written through put. summary returns a balance that parasites takes to decide whether parasite
 * values are shown at all. parasites and diseaseGroups read the vall2 and vall4 weights of temp_d,
 * and recommendations looks up a text for each reading with m_nom 1.
 */
#include "station/engine/SummaryStage.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

namespace {

// Formats a share as a whole count per hundred: 0.376 → 37.6 → "38/100".
QString perHundred(double share)
{
    return QString::number(numtext::roundHalfEvenToInt(share * 100)) + QStringLiteral("/100");
}

} // namespace

// Reads all aggregates in one pass over the readings below id 71. tep1 sums the first set of point
// names and tep2 the second. The emotional text shows excitement only when tep1 is strictly
// larger, so a tie reads as depression.
double SummaryStage::summary()
{
    db::Result s = query(QStringLiteral(
        "SELECT Sum(case when vvod.name In ('I','A','E','L','D','H','ZA') then vvod.vall else 0 end) AS tep1, Sum(case "
        "when vvod.name In ('J','B','F','C','K','G','UPR') then vvod.vall else 0 end) AS tep2,\n"
        " max(case when vvod.name='UPR' then vvod.vall else 0 end) as max_UPR,\n"
        " avg(vvod.vall) as sr,\n"
        " sum(case when vvod.m_nom=1 and vvod.id<61 then vvod.vall else 0 end) as sum_d,\n"
        " max(case when vvod.id in (16,17) then vvod.vall else 0 end) as ml1, max(case when vvod.id in (18,19,20) then "
        "vvod.vall else 0 end) as ml2,\n"
        " sum(case when vvod.name='D' and vvod.m_nom=1 then vvod.nom else 0 end) as max_tD, sum(case when "
        "vvod.name='C' and vvod.m_nom=1 then vvod.nom else 0 end) as max_tC,\n"
        " sum(case when vvod.name='ZA' then vvod.vall_avg2 else 0 end) as sum_za, min(case when vvod.name='ZA' then "
        "vvod.vall_avg2 else 100 end) as min_za,\n"
        " max(case when vvod.id in (69,70) then vvod.vall else 0 end) as max_za FROM vvod WHERE (((vvod.id)<71))"));
    s.next();
    const auto v = [&s](const char* name) { return s.toDouble(QLatin1String(name)); };
    const double tep1 = v("tep1");
    const double tep2 = v("tep2");
    put(QStringLiteral("Gr_emoc"), QStringLiteral("st1"), numberText(tep1));
    put(QStringLiteral("Gr_emoc"), QStringLiteral("st2"), numberText(tep2));
    put(QStringLiteral("ra"), QStringLiteral("emoc"),
        d(EngineText::EmotionalBackground) + (tep1 > tep2 ? d(EngineText::Excitement) : d(EngineText::Depression)));
    put(QStringLiteral("Gr_stres"), QStringLiteral("st1"), numberText(v("max_UPR")));
    put(QStringLiteral("Gr_stres"), QStringLiteral("st2"), numberText(v("sr")));

    // Smoothed ZA readings that sum to 0 leave both quotients undefined; they read as 0/100.
    const double zaMean = v("sum_za") / 5;
    // Five ZA readings give the mean: a sum of 250 makes 50. A max_za of 60 then gives 1.2,
    // "120/100", and a min_za of 40 gives 1 − 0.8, "20/100".
    put(QStringLiteral("mikro_org"), QStringLiteral("st1"), perHundred(zaMean != 0 ? v("max_za") / zaMean : 0));
    put(QStringLiteral("Virus"), QStringLiteral("st1"), perHundred(zaMean != 0 ? 1 - v("min_za") / zaMean : 0));
    // The readings with m_nom 1 below id 61 are summed and divided by 12, then subtracted from the
    // ZA mean; a negative result turns on the parasite values.
    const double balance = zaMean - v("sum_d") / 12;

    // With ml2 30 and ml1 20, (10 × 0.15) rounds to 1.5, so the value is 5.5 against a fixed
    // reference of 4.
    const double chol = numtext::roundHalfEven((v("ml2") - v("ml1")) * 0.15, 1) + 4;
    const QString v1 = numtext::fixed(chol, 4, 1);
    put(QStringLiteral("Holest"), QStringLiteral("v1"), v1);
    put(QStringLiteral("Holest"), QStringLiteral("v2"), QStringLiteral("4"));
    put(QStringLiteral("Holest"), QStringLiteral("st1"), v1 + QLatin1Char(' ') + d(EngineText::Millimolar));
    put(QStringLiteral("Holest"), QStringLiteral("st2"), QStringLiteral("4 ") + d(EngineText::Millimolar));

    // A sex code of 0 gives the pair 70/30 and any other code gives 30/70. From age 55 the pair is
    // also reported as the values; below that the values are tep1 and tep2 divided by 10.
    const bool female = m_in.patient.sex == 0;
    const QString a = female ? QStringLiteral("70") : QStringLiteral("30");
    const QString b = female ? QStringLiteral("30") : QStringLiteral("70");
    put(QStringLiteral("Gr_WC"), QStringLiteral("st1"), a);
    put(QStringLiteral("Gr_WC"), QStringLiteral("st2"), b);
    const bool fixedPair = m_out.age >= 55;
    put(QStringLiteral("Gr_WC"), QStringLiteral("v1"), fixedPair ? a : numtext::fixed(tep1 / 10, 4, 2));
    put(QStringLiteral("Gr_WC"), QStringLiteral("v2"), fixedPair ? b : numtext::fixed(tep2 / 10, 4, 2));

    QString allergy;
    const int maxTC = s.toInt(QStringLiteral("max_tC"));
    // The allergy text appears only when the nom of the D rows with m_nom 1 sum to exactly 3. A
    // max_tC from 1 to 5 adds the food allergy text with index 0 to 4, and any other value adds
    // none.
    if (s.toInt(QStringLiteral("max_tD")) == 3)
        allergy = d(EngineText::AllergyTendency)
            + (maxTC >= 1 && maxTC <= 5 ? QLatin1Char(' ') + d(EngineText::FoodAllergy, maxTC - 1) : QString());
    put(QStringLiteral("Alerg"), QStringLiteral("st1"), allergy);
    return balance;
}

// Writes every parasite name, but a value only when the balance is negative and some temp_d row
// has an id in the parasite's in_d list. The mean and the highest value cover only the parasites
// that got a value: sums of 0.2 and 0.4 give a mean of "30/100" and pr1 "40/100".
void SummaryStage::parasites(double balance)
{
    const QString section = QStringLiteral("parazit");
    const QString names = sql::languageTable(QStringLiteral("parazit_name_"), m_in.lang);
    db::Result list = central(QStringLiteral("select *  from parazit  left join  ") + names
                              + QStringLiteral(" on parazit.id=") + names + QStringLiteral(".id  order by parazit.id"));
    put(section, QStringLiteral("kol"), QString::number(list.rowCount()));
    double hi = 0;
    double total = 0;
    int n = 0;
    while (list.next()) {
        QString value;
        if (balance < 0) {
            const std::optional<double> s = scalar(QStringLiteral("SELECT sum(vall2) AS tep1 FROM temp_d where id in (")
                                                   + sql::idList(list.text(QStringLiteral("in_d"))) + QLatin1Char(')'));
            if (s) {
                // The count is padded with spaces to width 2, so 0.05 reads " 5/100".
                value = QStringLiteral("%1/100").arg(numtext::roundHalfEvenToInt(*s * 100), 2);
                if (hi < *s)
                    hi = *s;
                total += *s;
                ++n;
            }
        }
        // The key uses the row's first column, which is parazit's since select * lists the tables
        // in join order.
        const QString id = list.text(list.position(), 0);
        put(section, QStringLiteral("n") + id, list.text(QStringLiteral("name")));
        put(section, QStringLiteral("v") + id, value);
    }
    // With no values the divisor is 1, so the mean is "0/100" and pr1 stays empty, because 0 ≥ hi.
    const double mean = total / (n == 0 ? 1 : n);
    put(section, QStringLiteral("sred"), perHundred(mean));
    put(section, QStringLiteral("pr1"), mean >= hi ? QString() : perHundred(hi));

    db::Result product =
        central(QStringLiteral("select ") + m_companyColumn + QStringLiteral(" from base_di1 where id=231"));
    put(section, QStringLiteral("n_paraz"), product.next() ? product.text(0, 0) : QString());
}

// Writes each group flagged pr1 = 1 as n1, v1, n2, … in result order. Group 6 takes organ system
// 14 divided by 100, and only when onko is exactly 1. Group 8 always takes the spine maximum. The
// others take their vall4 sum, and "0.01" when they have no rows.
void SummaryStage::diseaseGroups(double onko, std::optional<double> system14, double spineMax)
{
    db::Result groups =
        central(QStringLiteral("select * from ") + sql::languageTable(QStringLiteral("sp_grup_"), m_in.lang)
                + QStringLiteral(" where pr1=1"));
    for (int y = 1; groups.next(); ++y) {
        const int id = groups.toInt(QStringLiteral("id_grup"));
        QString value;
        if (id == 6) {
            // Without an organ system 14 there is no percentage; the group reads as not found.
            value = onko == 1.0 && system14 ? numtext::fourDecimal(*system14 / 100) : QStringLiteral("0.01");
        } else {
            const std::optional<double> s =
                scalar(QStringLiteral("SELECT  sum(vall4) as max_gr \nfrom temp_d where ngrup=") + QString::number(id));
            value = id == 8 ? numtext::fourDecimal(spineMax) : s ? numtext::fourDecimal(*s) : QStringLiteral("0.01");
        }
        put(QStringLiteral("Gr_bol"), QStringLiteral("n%1").arg(y), groups.text(QStringLiteral("name_gr")));
        put(QStringLiteral("Gr_bol"), QStringLiteral("v%1").arg(y), value);
    }
}

// Gives one entry per reading with m_nom 1: first the points of the first name set, then the rest,
// by id. mer (1 or 2) chooses the text variant in recom_mer, and a missing text leaves its entry
// empty.
void SummaryStage::recommendations()
{
    db::Result tops = query(QStringLiteral(
        "select name,nom,vall,case when name in ('I','A','E','L','D','H','ZA') then 1 else 2 end as mer from vvod "
        "where m_nom=1 order by case when name in ('I','A','E','L','D','H','ZA') then 1 else 2 end,id"));
    for (int y = 1; tops.next(); ++y) {
        const QString nom = tops.text(QStringLiteral("nom"));
        db::Result a =
            central(QStringLiteral("SELECT * FROM ") + sql::languageTable(QStringLiteral("recom1_"), m_in.lang)
                    + QStringLiteral("\nWhere id_num=") + nom);
        put(QStringLiteral("recom"), QStringLiteral("a%1").arg(y),
            a.next() ? a.text(QStringLiteral("name")) : QString());
        db::Result b = central(
            QStringLiteral("SELECT * FROM ") + sql::languageTable(QStringLiteral("recom_mer_"), m_in.lang)
            + QStringLiteral("\nWhere id_num=") + nom + QStringLiteral(" and mer=") + tops.text(QStringLiteral("mer")));
        put(QStringLiteral("recom"), QStringLiteral("b%1").arg(y),
            b.next() ? b.text(QStringLiteral("name")) : QString());
        put(QStringLiteral("recom"), QStringLiteral("c%1").arg(y),
            d(EngineText::RecommendationForPoint) + QLatin1Char(' ') + tops.text(QStringLiteral("name")));
    }
}
