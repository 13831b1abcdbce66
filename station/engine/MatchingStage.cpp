/*
 * Matches the knowledge base's diagnosis rules against the readings in vvod, keeps the rules that
 * fit the patient in the working table temp_d, and weights them. matching drives it all: it clears
 * temp_d and loads every rule. It counts each rule's qualifying readings with batched UNION ALL
 * queries and filters the rules by onko, age, sex and removed organs. It inserts the matches in
 * batches, drops repeated names, then fills vall2, vall3 and vall4 in turn through batched CASE
 * updates. loadIndicator runs between vall3 and vall4, because vall4 is scaled by the pzFrac it
 * sets.
 */
#include "station/engine/MatchingStage.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

#include <QHash>
#include <algorithm>

namespace {

QString field(const db::Result& r, const char* name) { return r.text(QLatin1String(name)); }

// Rules are looked at in batches: one statement evaluates a batch's conditions, one inserts its
// matches, one writes a batch's weights. Each rule's own statement stays as it was inside it, so
// the results are those of one statement per rule at a fraction of the statements.
constexpr int kBatch = 200;

// What a rule's condition statement selects: the readings within its bounds.
const QString kConditionColumns = QStringLiteral("count(id) as kol, max(vall_avg2) as maxi FROM vvod ");

} // namespace

// Builds one rule's WHERE clause. Each list/bound pair becomes "id in (<list>) and m_nom<=<bound>"
// for the max pairs and ">=" for the min pairs, and the pairs are joined by or. A pair whose bound
// reads as 0 through toInt is left out. When every pair is left out, the text is empty and the
// statement counts every row of vvod.
QString MatchingStage::conditionWhere(const db::Result& rule)
{
    QString sql;
    bool first = true;
    // The first kept pair opens with WHERE; later pairs open with or.
    const auto clause = [&](const QString& list, const QString& bound, const char* comparison) {
        if (bound.trimmed().toInt() == 0)
            return;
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

QString MatchingStage::conditionSql(const db::Result& rule)
{
    return QStringLiteral("SELECT ") + kConditionColumns + conditionWhere(rule);
}

// Counts rules in chunks of kBatch, tagging each select with its rule's row index as n so that the
// returned rows map back into counts. With 450 rules the chunks are 0..199, 200..399 and 400..449,
// three queries in all. An aggregate without GROUP BY returns one row even when nothing qualifies:
// kol is 0, maxi is NULL, and max stays unset.
std::vector<MatchingStage::RuleCount> MatchingStage::conditionCounts(db::Result& rules)
{
    std::vector<RuleCount> counts(size_t(rules.rowCount()));
    for (int from = 0; from < rules.rowCount(); from += kBatch) {
        QStringList selects;
        for (int i = from; i < std::min(from + kBatch, rules.rowCount()); ++i) {
            // conditionWhere reads the current row, so each rule is sought before its select is
            // built.
            rules.seek(i);
            selects << QStringLiteral("(SELECT %1 as n, ").arg(i) + kConditionColumns + conditionWhere(rules)
                    + QLatin1Char(')');
        }
        db::Result batch = query(selects.join(QStringLiteral("\nUNION ALL ")));
        while (batch.next()) {
            // at() throws for an n outside the rule count.
            RuleCount& c = counts.at(size_t(batch.toInt(QStringLiteral("n"))));
            c.count = batch.toInt(QStringLiteral("kol"));
            if (!batch.isNull(QStringLiteral("maxi")))
                c.max = batch.toDouble(QStringLiteral("maxi"));
        }
    }
    return counts;
}

// A rule fits when the readings counted equal its kol, and its onko is 0 (any) or equal to the
// passed onko. For example, kol 3 with a count of 3 and onko 0 fits; a count of 2 does not.
bool MatchingStage::matches(const db::Result& rule, int count, double onko)
{
    const int ruleOnko = rule.toInt(QStringLiteral("onko"));
    return count == rule.toInt(QStringLiteral("kol")) && (ruleOnko == 0 || ruleOnko == onko);
}

// Drops a rule when the patient's age is at or above old_do or at or below old_po, or when the
// rule's sex differs from sexCode. A zero in any of these columns turns that test off. For
// example, old_do 40 with age 45 drops the rule, and so does old_po 18 with age 18. With flags of
// 0 and 1, only an or<i> of 1 drops a rule, for a patient whose organ i is marked removed.
bool MatchingStage::filteredOut(const db::Result& rule, int sexCode) const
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

// Builds one VALUES tuple in the column order listed by insertMatches. Text columns pass through
// sql::text; numeric columns are pasted as their stored text. mx fills vall.
QString MatchingStage::insertValues(const db::Result& rule, const QString& mx) const
{
    QStringList values;
    values << field(rule, "id") << field(rule, "ngrup");
    for (const char* text : {"name_gr", "name_gru", "name_emoc", "nam1"})
        values << sql::text(field(rule, text));
    values << mx;
    for (const char* number : {"or1", "or2", "or3", "or4", "old_do", "old_po", "sex"})
        values << field(rule, number);
    values << sql::text(field(rule, "name_em")) << sql::text(field(rule, "name_utv"))
           << sql::text(rule.text(m_companyColumn)) << field(rule, "gr_dn") << field(rule, "gr_life4")
           << field(rule, "onko");
    return QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

void MatchingStage::insertMatches(const QStringList& rows)
{
    // Up to kBatch tuples per INSERT, so 450 matches take three statements; an empty list runs
    // none.
    for (qsizetype from = 0; from < rows.size(); from += kBatch) {
        exec(QStringLiteral("insert Into temp_d (id,ngrup,name_gr,name_gru,name_emoc,nam1,vall,or1,or2,or3,or4,"
                            "old_do,old_po,sex,name_em,name_utv,name_komp,gr_dn,gr_life4,onko) values\n")
             + rows.mid(from, kBatch).join(QStringLiteral(",\n")));
    }
}

void MatchingStage::matching(double onko, double sred)
{
    // temp_d is cleared so that it holds only this run's matches.
    exec(QStringLiteral("delete from temp_d"));
    // The patient's 0 for female becomes 2, the code the rules' sex column is compared with; 1
    // stays 1.
    const int sexCode = m_in.patient.sex == 0 ? 2 : m_in.patient.sex;
    // Rules come ordered by group, then id. Their row positions are the indexes that
    // conditionCounts tags and that counts is read by.
    db::Result rules = central(QStringLiteral("SELECT bn.*, g.name_gr,g.name_gru, g.name_emoc, "
                                              "b.id,b.ngrup,b.max1,b.ma1,b.max2,b.ma2,b.max3,b.ma3,b.max4,\n"
                                              " b.ma4,b.min1,b.mi1,b.min2,b.mi2,b.min3,b.mi3,b.min4,b.mi4,b.kol,b.or1,"
                                              "b.or2,b.or3,b.or4,old_do,b.old_po,b.sex,\n"
                                              " b.gr_dn,b.gr_life4,b.onko, b.")
                               + m_companyColumn + QStringLiteral("\n from base_di1 b inner join ")
                               + sql::languageTable(QStringLiteral("sp_grup_"), m_in.lang)
                               + QStringLiteral(" g on b.ngrup=g.id_grup inner join ")
                               + sql::languageTable(QStringLiteral("base_di1_name_"), m_in.lang)
                               + QStringLiteral(" bn on b.id=bn.id\n Order by b.ngrup, b.id"));
    const std::vector<RuleCount> counts = conditionCounts(rules);
    QStringList matched;
    for (int i = 0; i < rules.rowCount(); ++i) {
        rules.seek(i);
        const RuleCount& c = counts[size_t(i)];
        if (!matches(rules, c.count, onko) || filteredOut(rules, sexCode))
            continue;
        matched << insertValues(rules, c.max ? numberText(*c.max) : QString());
    }
    insertMatches(matched);
    // Duplicates go before the weights, so the maxima and sums cover only the rows kept.
    removeDuplicates();
    weights(sred);
}

// Walks rows sorted by group and name, collecting every row whose nam1 equals the previous row's,
// so each name keeps its first row. The previous name is not reset when ngrup changes.
void MatchingStage::removeDuplicates()
{
    db::Result list = query(QStringLiteral("select * FROM temp_d order by ngrup ASC, nam1 ASC, vall2 desc"));
    QString previous;
    QStringList repeated;
    while (list.next()) {
        const QString name = list.text(QStringLiteral("nam1"));
        if (name == previous)
            repeated << list.text(QStringLiteral("id"));
        previous = name;
    }
    for (qsizetype from = 0; from < repeated.size(); from += kBatch)
        exec(QStringLiteral("delete from temp_d where id in (") + repeated.mid(from, kBatch).join(QLatin1Char(','))
             + QLatin1Char(')'));
}

// Turns id/value pairs into CASE updates of up to kBatch ids each, for example "...=CASE id WHEN 7
// THEN 0.512 WHEN 9 THEN 0.300 END where id in (7,9)". ids keeps the first-seen order, and the
// values are pasted as text.
void MatchingStage::updateById(const QString& column, const QList<QPair<QString, QString>>& values)
{
    // A row id met twice takes the value computed last, as one update per row would leave it.
    QStringList ids;
    QHash<QString, QString> last;
    for (const auto& [id, value] : values) {
        if (!last.contains(id))
            ids << id;
        last.insert(id, value);
    }
    for (qsizetype from = 0; from < ids.size(); from += kBatch) {
        const QStringList batch = ids.mid(from, kBatch);
        QString cases;
        for (const QString& id : batch)
            cases += QStringLiteral(" WHEN ") + id + QStringLiteral(" THEN ") + last.value(id);
        exec(QStringLiteral("Update temp_d set ") + column + QStringLiteral("=CASE id") + cases
             + QStringLiteral(" END where id in (") + batch.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
}

void MatchingStage::weights(double sred)
{
    db::Result list = query(QStringLiteral("SELECT * FROM temp_d "));
    // base sits 0.01 below the smallest vall_avg2 among ids under 71, the reading rows, so the
    // organ flags are left out.
    const double base =
        scalar(QStringLiteral("SELECT min(vall_avg2) as tep2 FROM vvod where id<71")).value_or(0) - 0.01;
    QList<QPair<QString, QString>> values;
    while (list.next()) {
        // For example, vall 3.51 with base 1.01 gives (3.51 - 1.01) / 50 = 0.05 before formatting.
        const double w = (list.toDouble(QStringLiteral("vall")) - base) / 50;
        values.append({list.text(QStringLiteral("id")), numtext::fixed(w, 4, 3)});
    }
    updateById(QStringLiteral("vall2"), values);
    // Reread so that the loop sees the stored vall2 values, not the ones computed above.
    list = query(QStringLiteral("SELECT * FROM temp_d "));
    const double m2 = scalar(QStringLiteral("SELECT max(vall2) AS tep1 FROM temp_d")).value_or(0);
    values.clear();
    while (list.next()) {
        // Every weight rounding to 0.000 leaves no largest weight to divide by; the shares are 0 then.
        const double share = m2 != 0 ? list.toDouble(QStringLiteral("vall2")) / m2 : 0;
        values.append({list.text(QStringLiteral("id")), numtext::fixed(share, 4, 3)});
    }
    updateById(QStringLiteral("vall3"), values);
    // Runs before vall4, because it sets pzFrac from the vall2 and vall3 just written, and the
    // vall4 weights are scaled by it.
    loadIndicator(sred);
    // The groups' largest share and sum of shares; the loop below changes neither.
    QHash<QString, QPair<double, double>> groups;
    db::Result perGroup =
        query(QStringLiteral("select ngrup, max(vall3) as mg, sum(vall3) as sg from temp_d group by ngrup"));
    while (perGroup.next())
        groups.insert(perGroup.text(QStringLiteral("ngrup")),
                      {perGroup.toDouble(QStringLiteral("mg")), perGroup.toDouble(QStringLiteral("sg"))});
    list = query(QStringLiteral("SELECT * FROM temp_d "));
    values.clear();
    while (list.next()) {
        const auto [mg, sg] = groups.value(list.text(QStringLiteral("ngrup")));
        // For example, vall3 0.5, group maximum 1, group sum 2 and pzFrac 0.4 give 0.5 × 1 × 0.4 /
        // 2 = 0.1.
        const double w = sg != 0 ? list.toDouble(QStringLiteral("vall3")) * mg * m_out.pzFrac / sg : 0;
        values.append({list.text(QStringLiteral("id")), numtext::fixed(w, 4, 3)});
    }
    updateById(QStringLiteral("vall4"), values);
}

// Derives the load fraction p and writes it as a percentage under ra. Trace: top 0.06 gives x =
// 0.6; age 50 gives f = 0.3; four groups above 0.6 give g = 0.4, so p = 0.12. A za5 of 12 against
// an sred of 10 adds z = 0.2, making p = 0.32. pz then reads 32, pzn "32%" and pz0 "68%".
void MatchingStage::loadIndicator(double sred)
{
    const std::optional<double> top = scalar(QStringLiteral("SELECT max(vall2) AS tep1 FROM temp_d "));
    double p = 0.01;
    // No matched diagnosis: the load is the smallest one, and the run goes on with empty weights.
    if (top) {
        // The same as top × 10.
        const double x = *top * 2 / 0.2;
        // g counts the groups whose largest share exceeds 0.6, divided by 10.
        const double g = scalar(QStringLiteral("SELECT sum(case when a.max1>0.6 then 1 else 0 end) AS tep1 FROM "
                                               "(select max(vall3) as max1 from temp_d group by ngrup) a"))
                             .value_or(0)
            / 10;
        double f = m_out.age / 100.0 * x;
        if (f >= 1)
            f = 1;
        p = g * f;
        // za5 is the vall_avg2 of vvod row 70. Only its excess above sred, relative to sred, adds
        // to p.
        const double za5 = scalar(QStringLiteral("SELECT vall_avg2 AS tep1 FROM vvod where id=70")).value_or(0);
        double z = sred != 0 ? (za5 - sred) / sred : 0;
        if (z < 0)
            z = 0;
        p += z;
        // Above 1, p becomes 0.95 rather than 1; at zero or below, it becomes 0.01.
        if (p > 1)
            p = 0.95;
        if (p <= 0)
            p = 0.01;
    }
    m_out.pzFrac = p;
    // p × 100 is rounded half to even, so 32.5 becomes 32 and 33.5 becomes 34.
    const qint64 pz = numtext::roundHalfEvenToInt(p * 100);
    put(QStringLiteral("ra"), QStringLiteral("pz"), QString::number(pz));
    put(QStringLiteral("ra"), QStringLiteral("pzn"), QString::number(pz) + QLatin1Char('%'));
    put(QStringLiteral("ra"), QStringLiteral("pz0"), QString::number(100 - pz) + QLatin1Char('%'));
}
