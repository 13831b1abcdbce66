// Diagnosis matching against the knowledge base and the three weights of the matches.
#include "station/engine/DiagnosisEngine.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

namespace {

// Reads a column of the current row as text by its plain name.
QString field(const db::Result& r, const char* name) { return r.text(QLatin1String(name)); }

} // namespace

// Builds a count query over vvod from up to eight conditions of a rule: four max/ma pairs that
// keep listed ids whose m_nom is at most the bound, and four min/mi pairs that keep those at least
// the bound. A pair whose bound reads as 0 is skipped, and QString::toInt gives 0 for text that is
// not a number. With every bound 0 there is no WHERE, so the count and the max cover all of vvod.
QString DiagnosisEngine::conditionSql(const db::Result& rule)
{
    QString sql = QStringLiteral("SELECT count(id) as kol, max(vall_avg2) as maxi FROM vvod ");
    bool first = true;
    const auto clause = [&](const QString& list, const QString& bound, const char* comparison) {
        if (bound.trimmed().toInt() == 0)
            return;
        // The first kept clause opens the WHERE and each later one is joined by "or", so a row
        // counts when it meets any single clause.
        sql += (first ? QStringLiteral("WHERE (id in (") : QStringLiteral("or (id in (")) + sql::idList(list)
            + QStringLiteral(") and m_nom") + QLatin1String(comparison) + sql::idList(bound) + QLatin1Char(')');
        first = false;
    };
    for (int i = 1; i <= 4; ++i)
        clause(rule.text(QStringLiteral("max%1").arg(i)), rule.text(QStringLiteral("ma%1").arg(i)), "<=");
    for (int i = 1; i <= 4; ++i)
        clause(rule.text(QStringLiteral("min%1").arg(i)), rule.text(QStringLiteral("mi%1").arg(i)), ">=");
    return sql;
}

// A rule matches when exactly its kol rows of vvod met its clauses, and its onko is 0 (any) or
// equal to the run's onko.
bool DiagnosisEngine::matches(const db::Result& rule, int count, double onko)
{
    const int ruleOnko = rule.toInt(QStringLiteral("onko"));
    return count == rule.toInt(QStringLiteral("kol")) && (ruleOnko == 0 || ruleOnko == onko);
}

// Drops a rule outside the patient's age (old_do = 40 drops ages 40 and up, old_po = 20 drops ages
// 20 and below), a rule of the other sex, or a rule whose nonzero or1..or4 equals the organ flag
// in the same position. Each of these checks is off when its field is 0.
bool DiagnosisEngine::filteredOut(const db::Result& rule, int sexCode) const
{
    const int oldDo = rule.toInt(QStringLiteral("old_do"));
    const int oldPo = rule.toInt(QStringLiteral("old_po"));
    const int sex = rule.toInt(QStringLiteral("sex"));
    if ((oldDo != 0 && m_out.age >= oldDo) || (oldPo != 0 && m_out.age <= oldPo) || (sex != 0 && sex != sexCode))
        return true;
    for (int i = 0; i < 4; ++i) {
        const int condition = rule.toInt(QStringLiteral("or%1").arg(i + 1));
        if (condition != 0 && condition == m_in.organs[i])
            return true;
    }
    return false;
}

// Copies a matched rule into one temp_d row. Text fields go through sql::text, numbers are pasted
// as read, vall gets the given mx, and name_komp comes from the column named by m_kompField.
QString DiagnosisEngine::insertSql(const db::Result& rule, const QString& mx) const
{
    QStringList lines;
    lines << QStringLiteral(
        "insert Into temp_d "
        "(id,ngrup,name_gr,name_gru,name_emoc,nam1,vall,or1,or2,or3,or4,old_do,old_po,sex,name_em,name_utv,name_komp")
          << QStringLiteral(",gr_dn,gr_life4,onko)")
          << QStringLiteral(" select ") + field(rule, "id") + QStringLiteral(" as id,")
          << field(rule, "ngrup") + QStringLiteral(" as ngrup,");
    for (const char* text : {"name_gr", "name_gru", "name_emoc", "nam1"})
        lines << sql::text(field(rule, text)) + QStringLiteral(" as ") + QLatin1String(text) + QLatin1Char(',');
    lines << mx + QStringLiteral(" as vall,");
    for (const char* number : {"or1", "or2", "or3", "or4", "old_do", "old_po", "sex"})
        lines << field(rule, number) + QStringLiteral(" as ") + QLatin1String(number) + QLatin1Char(',');
    lines << sql::text(field(rule, "name_em")) + QStringLiteral(" as name_em,")
          << sql::text(field(rule, "name_utv")) + QStringLiteral(" as name_utv,")
          << sql::text(rule.text(m_kompField)) + QStringLiteral(" as name_komp,")
          << field(rule, "gr_dn") + QStringLiteral(" as gr_dn,")
          << field(rule, "gr_life4") + QStringLiteral(" as gr_life4,")
          << field(rule, "onko") + QStringLiteral(" as onko");
    return lines.join(QLatin1Char('\n'));
}

// Refills temp_d with the rules that match this run, then removes repeated names and computes the
// weights. The dedup runs first, so the weight maxima and group sums only see the rows that are
// left.
void DiagnosisEngine::matching(double onko, double sred)
{
    exec(QStringLiteral("delete from temp_d"));
    // A sex of 0 is compared with the rules as code 2.
    const int sexCode = m_data.sex == 0 ? 2 : m_data.sex;
    db::Result rules = central(QStringLiteral("SELECT bn.*, g.name_gr,g.name_gru, g.name_emoc, "
                                              "b.id,b.ngrup,b.max1,b.ma1,b.max2,b.ma2,b.max3,b.ma3,b.max4,\n"
                                              " b.ma4,b.min1,b.mi1,b.min2,b.mi2,b.min3,b.mi3,b.min4,b.mi4,b.kol,b.or1,"
                                              "b.or2,b.or3,b.or4,old_do,b.old_po,b.sex,\n"
                                              " b.gr_dn,b.gr_life4,b.onko, b.")
                               + m_kompField + QStringLiteral("\n from base_di1 b inner join ")
                               + sql::languageTable(QStringLiteral("sp_grup_"), m_in.lang)
                               + QStringLiteral(" g on b.ngrup=g.id_grup inner join ")
                               + sql::languageTable(QStringLiteral("base_di1_name_"), m_in.lang)
                               + QStringLiteral(" bn on b.id=bn.id\n Order by b.ngrup, b.id"));
    while (rules.next()) {
        db::Result cond = query(conditionSql(rules));
        // An aggregate query without GROUP BY always yields one row, so this next() positions on
        // it.
        cond.next();
        if (!matches(rules, cond.toInt(QStringLiteral("kol")), onko) || filteredOut(rules, sexCode))
            continue;
        // maxi is NULL when no vvod row met the clauses; the empty mx then goes into the insert as
        // it is.
        const QString mx =
            cond.isNull(QStringLiteral("maxi")) ? QString() : numberText(cond.toDouble(QStringLiteral("maxi")));
        exec(insertSql(rules, mx));
    }
    removeDuplicates();
    weights(sred);
}

// Walks temp_d sorted by group and then name, and deletes every row whose nam1 equals the row
// before it. previous is not reset between groups, so the last name of one group and an equal
// first name of the next also count as a repeat.
void DiagnosisEngine::removeDuplicates()
{
    db::Result list = query(QStringLiteral("select * FROM temp_d order by ngrup ASC, nam1 ASC, vall2 desc"));
    QString previous;
    while (list.next()) {
        const QString name = list.text(QStringLiteral("nam1"));
        if (name == previous)
            exec(QStringLiteral("delete from temp_d where id=") + list.text(QStringLiteral("id")));
        previous = name;
    }
}

// Three passes. First, vall2 = (vall − base) / 50, where base is the smallest smoothed reading
// below id 71 less 0.01; with vall 60 and that minimum 40, vall2 = 20.01 / 50 → 0.400. Second,
// vall3 is vall2 as a share of the largest vall2. Third, vall4 splits a group's largest vall3
// times the load over its rows: with vall3 values 1.0 and 0.5 and a load of 0.4, the rows get
// 0.267 and 0.133, which add up to 0.4.
void DiagnosisEngine::weights(double sred)
{
    db::Result list = query(QStringLiteral("SELECT * FROM temp_d "));
    const double base =
        scalar(QStringLiteral("SELECT min(vall_avg2) as tep2 FROM vvod where id<71")).value_or(0) - 0.01;
    while (list.next()) {
        const double w = (list.toDouble(QStringLiteral("vall")) - base) / 50;
        exec(QStringLiteral("Update temp_d set vall2=") + numtext::fixed(w, 4, 3) + QStringLiteral(" where id=")
             + list.text(QStringLiteral("id")));
    }
    list = query(QStringLiteral("SELECT * FROM temp_d "));
    const double m2 = scalar(QStringLiteral("SELECT max(vall2) AS tep1 FROM temp_d")).value_or(0);
    while (list.next()) {
        // Every weight rounding to 0.000 leaves no largest weight to divide by; the shares are 0 then.
        const double share = m2 != 0 ? list.toDouble(QStringLiteral("vall2")) / m2 : 0;
        exec(QStringLiteral("Update temp_d set vall3=") + numtext::fixed(share, 4, 3) + QStringLiteral(" where id=")
             + list.text(QStringLiteral("id")));
    }
    // This must sit between the vall3 and vall4 passes: it reads the vall3 group maxima and sets
    // the pzFrac that the vall4 pass multiplies by.
    loadIndicator(sred);
    list = query(QStringLiteral("SELECT * FROM temp_d "));
    while (list.next()) {
        db::Result group = query(QStringLiteral("select max(vall3) as mg, sum(vall3) as sg from temp_d where ngrup=")
                                 + list.text(QStringLiteral("ngrup")));
        group.next();
        const double sg = group.toDouble(QStringLiteral("sg"));
        const double w = sg != 0
            ? list.toDouble(QStringLiteral("vall3")) * group.toDouble(QStringLiteral("mg")) * m_out.pzFrac / sg
            : 0;
        exec(QStringLiteral("Update temp_d set vall4=") + numtext::fixed(w, 4, 3) + QStringLiteral(" where id=")
             + list.text(QStringLiteral("id")));
    }
}

// Sets the load share pzFrac and writes it to section ra as a percentage and as its complement.
// With a top vall2 of 0.4 and age 50: x = 4, so f = 2 is capped to 1. Two groups above 0.6 give g
// = 0.2, so p = 0.2. A reading 70 of 55 against sred 50 adds 0.1, giving p = 0.3, pz 30, "30%" and
// "70%".
void DiagnosisEngine::loadIndicator(double sred)
{
    const std::optional<double> top = scalar(QStringLiteral("SELECT max(vall2) AS tep1 FROM temp_d "));
    double p = 0.01;
    // No matched diagnosis: the load is the smallest one, and the run goes on with empty weights.
    if (top) {
        const double x = *top * 2 / 0.2;
        const double g = scalar(QStringLiteral("SELECT sum(case when a.max1>0.6 then 1 else 0 end) AS tep1 FROM "
                                               "(select max(vall3) as max1 from temp_d group by ngrup) a"))
                             .value_or(0)
            / 10;
        double f = m_out.age / 100.0 * x;
        if (f >= 1)
            f = 1;
        p = g * f;
        const double za5 = scalar(QStringLiteral("SELECT vall_avg2 AS tep1 FROM vvod where id=70")).value_or(0);
        double z = sred != 0 ? (za5 - sred) / sred : 0;
        if (z < 0)
            z = 0;
        p += z;
        // Above 1 the share is set to 0.95, not clamped to 1, and at 0 or below it is set to 0.01.
        if (p > 1)
            p = 0.95;
        if (p <= 0)
            p = 0.01;
    }
    m_out.pzFrac = p;
    const qint64 pz = numtext::roundHalfEvenToInt(p * 100);
    put(QStringLiteral("ra"), QStringLiteral("pz"), QString::number(pz));
    put(QStringLiteral("ra"), QStringLiteral("pzn"), QString::number(pz) + QLatin1Char('%'));
    put(QStringLiteral("ra"), QStringLiteral("pz0"), QString::number(100 - pz) + QLatin1Char('%'));
}
