// Diagnosis matching: clauses, filters, duplicates, weights and the load indicator.
#include "EngineWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Builds a rule row with the columns max1..4, ma1..4, min1..4 and mi1..4 from the values in set,
// gives every other column a value rather than null, and steps onto the row so conditionSql can
// read it as it reads a knowledge-base row.
db::Result ruleRow(const QMap<QString, QByteArray>& set)
{
    QStringList columns;
    std::vector<std::optional<QByteArray>> row;
    for (const char* prefix : {"max", "ma", "min", "mi"}) {
        for (int i = 1; i <= 4; ++i) {
            const QString name = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
            columns << name;
            const bool bound = name.startsWith("ma") || (name.startsWith("mi") && !name.startsWith("min"));
            row.push_back(set.value(name, bound ? QByteArray("0") : QByteArray()));
        }
    }
    db::Result r(columns, {row});
    r.next();
    return r;
}

// Ids of the temp_d rows, the diagnoses the last run kept.
std::set<int> matchedIds(EngineWorld& w)
{
    std::set<int> ids;
    db::Result r = w.data().local().query("select id from temp_d");
    while (r.next())
        ids.insert(r.toInt("id"));
    return ids;
}

TEST(EngineMatching, ConditionStatementJoinsUsedClausesWithOr)
{
    // Each used clause becomes (id in (list) and m_nom<=ma) for a max list or m_nom>=mi for a min
    // list, joined by or; min3 has a list but mi3 stays 0, so it adds no clause.
    EXPECT_EQ(MatchingStage::conditionSql(
                  ruleRow({{"max1", "3"}, {"ma1", "1"}, {"min2", "1,2"}, {"mi2", "4"}, {"min3", "9"}})),
              "SELECT count(id) as kol, max(vall_avg2) as maxi FROM vvod WHERE (id in (3) and m_nom<=1)or (id in (1,2) "
              "and m_nom>=4)");
    EXPECT_EQ(MatchingStage::conditionSql(ruleRow({{"max4", "5,6"}, {"ma4", "2"}})),
              "SELECT count(id) as kol, max(vall_avg2) as maxi FROM vvod WHERE (id in (5,6) and m_nom<=2)");
    // With no clause in use the statement has no WHERE part.
    EXPECT_EQ(MatchingStage::conditionSql(ruleRow({})), "SELECT count(id) as kol, max(vall_avg2) as maxi FROM vvod ");
}

TEST(EngineMatching, WeightsAndLoadOfMatchedDiagnoses)
{
    EngineWorld w;
    w.addGroup(1, "Группа 1");
    w.addGroup(2, "Группа 2");
    w.addGroup(3, "Группа 3");
    w.addTopRule(1, 1, "Диагноз 1", 3);                       // I3, the top of I
    w.addTopRule(2, 2, "Диагноз 2", 8);                       // A3, the top of A
    w.addTopRule(3, 1, "Диагноз 3", 1);                       // I1 is at the bottom: no match
    w.addTopRule(4, 3, "Диагноз 4", 1, 0, "min1='1', mi1=5"); // I1 at the bottom
    w.set("I", 3, 30);
    w.set("A", 3, 20);
    const IniDocument r = w.run(w.input(40));
    // vall_avg2 = (vall2 + 31.2948) / 4; smallest 10.32395, so base 10.31395.
    struct Expect {
        int id;
        double vall, vall2, vall3, vall4;
    };
    // vall2 is (vall - base) / 50 to three decimals: rule 1 gives (15.32495 - 10.31395) / 50 =
    // 0.10022, so 0.1, rule 2 gives 0.05022, so 0.05, and rule 4 on the smallest reading gives
    // 0.0002, so 0. vall3 and vall4 keep the same 2:1 ratio between rules 1 and 2.
    const Expect rows[] = {{1, 15.32495, 0.1, 1, 0.04}, {2, 12.82495, 0.05, 0.5, 0.02}, {4, 10.32395, 0, 0, 0}};
    EXPECT_EQ(matchedIds(w), (std::set<int>{1, 2, 4}));
    for (const Expect& e : rows) {
        db::Result row = w.data().local().query(QStringLiteral("select * from temp_d where id=%1").arg(e.id));
        ASSERT_TRUE(row.next());
        EXPECT_NEAR(row.toDouble("vall"), e.vall, 1e-9) << e.id;
        EXPECT_DOUBLE_EQ(row.toDouble("vall2"), e.vall2) << e.id;
        EXPECT_DOUBLE_EQ(row.toDouble("vall3"), e.vall3) << e.id;
        EXPECT_DOUBLE_EQ(row.toDouble("vall4"), e.vall4) << e.id;
        EXPECT_EQ(row.text("name_komp"), QStringLiteral("Продукт %1").arg(e.id));
        EXPECT_EQ(row.text("nam1"), QStringLiteral("Диагноз %1").arg(e.id));
    }
    db::Result first = w.data().local().query("select * from temp_d where id=1");
    first.next();
    EXPECT_EQ(first.text("name_gr"), "Группа 1");
    EXPECT_EQ(first.text("name_gru"), "Группа 1 восст.");
    EXPECT_EQ(first.text("name_em"), "эм");
    // x = 1, g = 0.1 (one group above 0.6), f = 0.4, z below 0: P = 0.04.
    EXPECT_EQ(r.readString("ra", "pz", "?"), "4");
    EXPECT_EQ(r.readString("ra", "pzn", "?"), "4%");
    EXPECT_EQ(r.readString("ra", "pz0", "?"), "96%");
    // largestRuleWeight matches the largest vall4 among the matches, 0.04 from rule 1.
    EXPECT_DOUBLE_EQ(w.outcome().largestRuleWeight, 0.04);
}

// Every rule asks for I3 on top, which the reading of 30 gives, so only the extra filters decide.
TEST(EngineMatching, FiltersOnAgeSexOrgansMarkerAndCount)
{
    EngineWorld w;
    w.addGroup(1, "Группа 1");
    const std::pair<int, const char*> rules[] = {
        {10, "old_do=40"}, {11, "old_po=40"}, {12, "sex=2"},
        {13, "sex=1"},     {14, "or1=1"},     {15, "or1=2"},
        {16, "onko=1"},    {17, "kol=2"},     {18, "max2='3,4', ma2=2, kol=2"}};
    for (const auto& [id, extra] : rules)
        w.addTopRule(id, 1, QStringLiteral("Правило %1").arg(id), 3, 1, QLatin1String(extra));
    w.set("I", 3, 30);
    struct Case {
        int age, sex, gallBladder;
        std::set<int> ids;
    };
    // old_do=40 keeps the rule only below 40 and old_po=40 only above it; onko=1 never matches
    // without the marker; kol=2 needs two clauses, which rule 18 gets from I3 and I4 in its second
    // list; or1=2 stays for both organ states.
    const Case cases[] = {
        {40, 0, 0, {12, 14, 15, 18}}, // stored sex 0 is read as 2
        {39, 1, 1, {10, 13, 15, 18}}, // or1=1 drops the rule for a removed gall bladder
        {41, 1, 0, {11, 13, 14, 15, 18}},
    };
    for (const Case& c : cases) {
        EngineInput in = w.input(c.age, c.sex);
        in.organs[0] = c.gallBladder;
        w.run(in);
        EXPECT_EQ(matchedIds(w), c.ids) << c.age;
    }
}

// Same-named rules next to each other in one group collapse to one row; the same name in another
// group is kept, leaving three.
TEST(EngineMatching, AdjacentDuplicateNamesAreRemoved)
{
    EngineWorld w;
    w.addGroup(5, "Группа 5");
    w.addGroup(6, "Группа 6");
    w.addTopRule(20, 5, "Дубль", 3);
    w.addTopRule(21, 5, "Дубль", 3);
    w.addTopRule(22, 5, "Яблоко", 3);
    w.addTopRule(23, 6, "Дубль", 3);
    w.run(w.input(40));
    EXPECT_EQ(w.local("select count(*) from temp_d where ngrup=5 and nam1='Дубль'"), 1);
    EXPECT_EQ(w.local("select count(*) from temp_d where ngrup=6 and nam1='Дубль'"), 1);
    EXPECT_EQ(w.local("select count(*) from temp_d"), 3);
}

TEST(EngineMatching, LoadIndicatorLimits)
{
    struct Case {
        const char* what;
        double flat;
        double za5;
        bool rule;
        const char* pz;
    };
    // P is kept between 0.01 and 0.95: a value far above 1 becomes 95, while zero weights or no
    // match at all give 1, and pz0 is always 100 minus pz.
    const Case cases[] = {
        {"ZA row 5 far above the mean: P above 1 becomes 0.95", 1, 25, true, "95"},
        {"every weight 0.000: P is 0 and becomes 0.01", 10, 10, true, "1"},
        {"no rule matched", 10, 10, false, "1"},
    };
    EngineWorld w;
    w.addGroup(1, "Группа 1");
    for (const Case& c : cases) {
        w.kb().run("delete from base_di1 where id=1");
        w.kb().run("delete from base_di1_name_ru where id=1");
        // The rule is rebuilt for each case: on I3 on top for the first, and on I1 at the bottom
        // through a min clause, weight 0, for the second.
        if (c.rule)
            w.addTopRule(1, 1, "Диагноз", c.flat == 1 ? 3 : 1, c.flat == 1 ? 1 : 0,
                         c.flat == 1 ? QString() : "min1='1', mi1=5");
        w.flat(c.flat);
        w.set("ZA", 5, c.za5);
        const IniDocument r = w.run(w.input(40));
        EXPECT_EQ(r.readString("ra", "pz", "?"), c.pz) << c.what;
        EXPECT_EQ(r.readString("ra", "pz0", "?"), QString::number(100 - QString(c.pz).toInt()) + "%") << c.what;
        EXPECT_EQ(w.local("select count(*) from temp_d"), c.rule ? 1 : 0) << c.what;
    }
    // Without matches the run goes on: no recovery lines, the biological age from P = 0.01.
    const IniDocument r = IniDocument::load(w.folder().file("base/date.ini"));
    // kol is one more than the number of recovery lines, so 1 means none.
    EXPECT_EQ(r.readString("r_vost", "kol", "?"), "1");
    EXPECT_EQ(r.readString("osn", "biol_vozr", "?"), "40"); // 40 * 0.01 + 40 - 0
}

} // namespace

TEST(EngineMatching, KnowledgeBasesOfManyRulesMatchAsEachRuleOnItsOwn)
{
    // More rules than one statement takes at a time, with a mix of clauses, counts and shares,
    // checked against each rule's own condition statement.
    EngineWorld w;
    for (int g = 1; g <= 3; ++g)
        w.addGroup(g, QStringLiteral("Группа %1").arg(g));
    QStringList rules;
    QStringList names;
    // 450 rules over three groups: max1 takes two ids spread by multiplying the id, ma1 runs 1..3,
    // every fifth rule adds a two-id min list with mi1 4 or 5, and multiples of 7 need kol 2.
    for (int id = 1001; id <= 1450; ++id) {
        const QString lower = id % 5 == 0
            ? QStringLiteral("'%1,%2', %3").arg(id % 70 + 1).arg((id * 7) % 70 + 1).arg(4 + id % 2)
            : QStringLiteral("'', 0");
        rules << QStringLiteral("(%1, %2, '%3,%4', %5, %6, %7, 'Продукт %1')")
                     .arg(id)
                     .arg(1 + id % 3)
                     .arg((id * 13) % 70 + 1)
                     .arg((id * 29) % 70 + 1)
                     .arg(1 + id % 3)
                     .arg(lower)
                     .arg(1 + (id % 7 == 0));
        names << QStringLiteral("(%1, 'Диагноз %1', 'эм', 'утв')").arg(id);
    }
    w.kb().run("insert into base_di1 (id, ngrup, max1, ma1, min1, mi1, kol, komp1) values " + rules.join(','));
    w.kb().run("insert into base_di1_name_ru (id, nam1, name_em, name_utv) values " + names.join(','));
    const QStringList points = {"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"};
    for (int p = 0; p < points.size(); ++p)
        for (int row = 1; row <= 5; ++row)
            w.set(points[p], row, 5 + (p * 7 + row * 3) % 17);
    w.run(w.input(40));

    std::map<int, double> expected;
    db::Result kb = w.kb().admin().query("select * from base_di1 order by id");
    while (kb.next()) {
        // Each knowledge-base row goes straight into conditionSql and runs against the vvod of the
        // finished run; the rule counts as matched when its clause count equals kol, and maxi is
        // then its expected vall.
        db::Result own = w.data().local().query(MatchingStage::conditionSql(kb));
        ASSERT_TRUE(own.next());
        if (own.toInt("kol") == kb.toInt("kol"))
            expected[kb.toInt("id")] = own.toDouble("maxi");
    }
    // The bounds make sure some rules match and some do not.
    ASSERT_GT(expected.size(), 20u);
    ASSERT_LT(expected.size(), 430u);
    // base is the smallest reading's vall_avg2 less 0.01, as in the weights test.
    const double base = w.local("select min(vall_avg2) from vvod where id<71") - 0.01;
    std::map<int, double> found;
    db::Result rows = w.data().local().query("select * from temp_d");
    while (rows.next()) {
        const int id = rows.toInt("id");
        found[id] = rows.toDouble("vall");
        EXPECT_NEAR(rows.toDouble("vall2"), (rows.toDouble("vall") - base) / 50, 0.0005 + 1e-12) << id;
        EXPECT_EQ(rows.text("nam1"), QStringLiteral("Диагноз %1").arg(id));
    }
    ASSERT_EQ(found.size(), expected.size());
    for (const auto& [id, vall] : expected)
        EXPECT_NEAR(found[id], vall, 1e-9) << id;
}
