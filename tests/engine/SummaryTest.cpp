// Summary indicators, parasites, disease groups and recommendations.
#include "EngineWorld.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Inserts one temp_d diagnosis in group `ngrup`, with vall fixed at 10 and vall3 at 0.
void insertDiagnosis(EngineWorld& w, int id, int ngrup, double vall2, double vall4)
{
    w.data().local().execute(
        QStringLiteral(
            "insert into temp_d (id, ngrup, nam1, vall, vall2, vall3, vall4) values (%1, %2, 'x', 10, %3, 0, %4)")
            .arg(id)
            .arg(ngrup)
            .arg(vall2)
            .arg(vall4));
}

// Runs the full engine on flat readings with only L3 raised to 16 and ZA4 raised to 14, then
// checks the summary query's indicator texts.
TEST(EngineSummary, IndicatorsOfTheSummaryQuery)
{
    EngineWorld w;
    w.set("L", 3, 16);
    w.set("ZA", 4, 14);
    const IniDocument r = w.run(w.input(40));
    EXPECT_EQ(r.readString("Gr_emoc", "st1", "?"), "360");
    EXPECT_EQ(r.readString("Gr_emoc", "st2", "?"), "350");
    EXPECT_EQ(r.readString("ra", "emoc", "?"), "D40D41");
    EXPECT_EQ(r.readString("Gr_stres", "st1", "?"), "10");
    EXPECT_EQ(r.readString("Gr_stres", "st2", "?"), "10.1428571428571");
    // m = 10.1459; smoothed ZA sum 51.550875, mean 10.310175; largest raw ZA 4-5 is 14,
    // smallest smoothed ZA 10.109675.
    EXPECT_EQ(r.readString("mikro_org", "st1", "?"), "136/100");
    EXPECT_EQ(r.readString("Virus", "st1", "?"), "2/100");
    EXPECT_EQ(r.readString("Holest", "v1", "?"), "4.9"); // (16 - 10) * 0.15 + 4
    EXPECT_EQ(r.readString("Holest", "v2", "?"), "4");
    // st1 is v1 followed by the D25 code; st2 does the same with v2.
    EXPECT_EQ(r.readString("Holest", "st1", "?"), "4.9 D25");
    EXPECT_EQ(r.readString("Holest", "st2", "?"), "4 D25");
    EXPECT_EQ(r.readString("Alerg", "st1", "?"), "D26 D29"); // tops of D and C both in row 3
}

// vall_avg2 is zeroed after preparation, so summary sees a smoothed ZA sum of 0; both shares are
// expected to read 0/100.
TEST(EngineSummary, SmoothedZaSumOfZeroGivesZeroShares)
{
    EngineWorld w;
    auto engine = w.prepared(w.input(40));
    w.data().local().execute("update vvod set vall_avg2=0 where name='ZA'");
    engine->summary();
    EXPECT_EQ(engine->results().readString("mikro_org", "st1", "?"), "0/100");
    EXPECT_EQ(engine->results().readString("Virus", "st1", "?"), "0/100");
}

// Water balance splits 30/70 for sex 1 and 70/30 for sex 0. v1 and v2 stay at 35.00 until age 55,
// where they take the st values. A C row at 20 raises v2 to 36.00, and a D1 at 20 raises v1,
// clears the allergy text and changes emoc to D40D41.
TEST(EngineSummary, WaterBalanceAndAllergyVariants)
{
    struct Case {
        int age, sex;
        QList<std::pair<QString, int>> highs; // point, row set to 20
        const char *st1, *st2, *v1, *v2, *allergy, *emoc;
    };
    const Case cases[] = {
        {40, 1, {}, "30", "70", "35.00", "35.00", "D26 D29", "D40D42"},
        // From 46 on the tops sit in row 4: no allergy text.
        {54, 0, {}, "70", "30", "35.00", "35.00", "", "D40D42"},
        {55, 0, {}, "70", "30", "70", "30", "", "D40D42"},
        {55, 1, {}, "30", "70", "30", "70", "", "D40D42"},
        {40, 1, {{"C", 5}}, "30", "70", "35.00", "36.00", "D26 D31", "D40D42"},
        {40, 1, {{"C", 1}}, "30", "70", "35.00", "36.00", "D26 D27", "D40D42"},
        {40, 1, {{"D", 1}}, "30", "70", "36.00", "35.00", "", "D40D41"},
    };
    EngineWorld w;
    for (const Case& c : cases) {
        // Readings are reset to flat 10 before each case's raised rows are applied.
        w.flat(10);
        for (const auto& [point, row] : c.highs)
            w.set(point, row, 20);
        const IniDocument r = w.run(w.input(c.age, c.sex));
        const QString what = QStringLiteral("age %1 sex %2").arg(c.age).arg(c.sex);
        EXPECT_EQ(r.readString("Gr_WC", "st1", "?"), c.st1) << what.toStdString();
        EXPECT_EQ(r.readString("Gr_WC", "st2", "?"), c.st2) << what.toStdString();
        EXPECT_EQ(r.readString("Gr_WC", "v1", "?"), c.v1) << what.toStdString();
        EXPECT_EQ(r.readString("Gr_WC", "v2", "?"), c.v2) << what.toStdString();
        EXPECT_EQ(r.readString("Alerg", "st1", "?"), c.allergy) << what.toStdString();
        EXPECT_EQ(r.readString("ra", "emoc", "?"), c.emoc) << what.toStdString();
    }
}

// Weights are 0.12, 0.05 and 0.3 for diagnoses 1 to 3. Parasite 5 (1,2) sums to 17/100, 9 (3)
// gives 30/100, 11 (2) gives " 5/100" with a leading space, and 7 (99) stays empty. With I3 at 10,
// nothing is listed and sred is 0/100.
TEST(EngineSummary, ParasitesOnlyWhenZaLiesBelowTheTopReadings)
{
    struct Case {
        const char* what;
        double i3;
        QList<int> diagnoses;
        std::array<const char*, 4> values; // parasites 5, 7, 9, 11
        const char *sred, *pr1;
    };
    const Case cases[] = {
        {"para_d negative", 20, {1, 2, 3}, {"17/100", "", "30/100", " 5/100"}, "17/100", "30/100"},
        {"one value: mean = hi", 20, {3}, {"", "", "30/100", ""}, "30/100", ""},
        {"para_d not negative", 10, {1, 2, 3}, {"", "", "", ""}, "0/100", ""},
    };
    EngineWorld w;
    const std::pair<int, const char*> parasites[] = {{5, "1,2"}, {7, "99"}, {9, "3"}, {11, "2"}};
    for (const auto& [id, list] : parasites) {
        w.kb().run(QStringLiteral("insert into parazit (id, in_d) values (%1, '%2')").arg(id).arg(QLatin1String(list)));
        w.kb().run(QStringLiteral("insert into parazit_name_ru (id, name) values (%1, 'Паразит %1')").arg(id));
    }
    const std::pair<int, double> weights[] = {{1, 0.12}, {2, 0.05}, {3, 0.3}};
    for (const Case& c : cases) {
        w.flat(10);
        w.set("I", 3, c.i3);
        auto engine = w.prepared(w.input(40));
        w.data().local().execute("delete from temp_d");
        for (const auto& [id, vall2] : weights)
            if (c.diagnoses.contains(id))
                insertDiagnosis(w, id, 1, vall2, 0);
        // The balance that summary returns is what parasites decides on.
        const double balance = engine->summary();
        engine->parasites(balance);
        const IniDocument& r = engine->results();
        EXPECT_EQ(r.readString("parazit", "kol", "?"), "4") << c.what;
        for (int i = 0; i < 4; ++i) {
            const int id = parasites[i].first;
            EXPECT_EQ(r.readString("parazit", QStringLiteral("n%1").arg(id), "?"),
                      QStringLiteral("Паразит %1").arg(id));
            EXPECT_EQ(r.readString("parazit", QStringLiteral("v%1").arg(id), "?"), c.values[size_t(i)])
                << c.what << " " << id;
        }
        EXPECT_EQ(r.readString("parazit", "sred", "?"), c.sred) << c.what;
        EXPECT_EQ(r.readString("parazit", "pr1", "?"), c.pr1) << c.what;
        EXPECT_EQ(r.readString("parazit", "n_paraz", "?"), "Антипаразит");
    }
}

// Groups 2, 6, 7 and 8 are listed; group 9, added with 0, must not appear. Group 2 is the sum of
// its two vall4 (0.03 + 0.015 = 0.045). Groups 6 and 7 have no diagnoses and read 0.01, unless the
// ZA5 marker and system 14 raise group 6 to 0.243.
TEST(EngineSummary, DiseaseGroupValues)
{
    struct Case {
        const char* what;
        double za5;
        bool withoutSystem14;
        const char* group6;
    };
    const Case cases[] = {
        {"marker off", 10, false, "0.01"},
        {"marker on: proc of system 14 / 100", 20, false, "0.243"},
        {"marker on, no system 14", 20, true, "0.01"},
    };
    EngineWorld w;
    for (int id : {2, 6, 7, 8})
        w.addGroup(id, QStringLiteral("Болезнь %1").arg(id), 1);
    w.addGroup(9, "Не в списке", 0);
    w.kb().run("insert into pozvon (id, id_d) values (1, '1,3')");
    for (const Case& c : cases) {
        // The deletion stays in the shared knowledge base for any later case, so this case must
        // remain last.
        if (c.withoutSystem14)
            w.kb().run("delete from s_fs where id=14");
        w.flat(10);
        w.set("ZA", 5, c.za5);
        auto engine = w.prepared(w.input(40));
        w.data().local().execute("delete from temp_d");
        insertDiagnosis(w, 1, 2, 0.1, 0.03);
        insertDiagnosis(w, 2, 2, 0.1, 0.015);
        insertDiagnosis(w, 3, 8, 0.1, 0.02);
        const double spineMax = engine->spine();
        // The optional value for system 14 from organs is passed on to diseaseGroups.
        const std::optional<double> system14 = engine->organs(w.found().sred);
        engine->diseaseGroups(w.found().onko, system14, spineMax);
        const IniDocument& r = engine->results();
        const std::pair<const char*, const char*> expect[] = {
            {"Болезнь 2", "0.045"}, {"Болезнь 6", c.group6}, {"Болезнь 7", "0.01"}, {"Болезнь 8", "0.03"}};
        for (int y = 1; y <= 4; ++y) {
            EXPECT_EQ(r.readString("Gr_bol", QStringLiteral("n%1").arg(y), "?"), expect[y - 1].first) << c.what;
            EXPECT_EQ(r.readString("Gr_bol", QStringLiteral("v%1").arg(y), "?"), expect[y - 1].second)
                << c.what << " " << y;
        }
        EXPECT_FALSE(r.hasKey("Gr_bol", "n5"));
    }
}

// Only the run with recommendations set writes a recom section. It gets one entry for each of the
// 14 points, taken from the recom tables at each point's top row.
TEST(EngineSummary, RecommendationsPerTopReadingOnlyWhenAsked)
{
    EngineWorld w;
    w.kb().run("insert into recom1_ru (id_num, name) values (3, 'Реком 3')");
    w.kb().run(
        "insert into recom_mer_ru (id_num, mer, name) values (3, 1, 'Мер 3-1'), (3, 2, 'Мер 3-2'), (4, 1, 'Мер 4-1')");
    w.set("A", 4, 20);
    EngineInput in = w.input(40);
    const IniDocument off = w.run(in);
    EXPECT_FALSE(off.hasSection("recom"));
    // The results file of the first run is removed so that the second run starts without it.
    QFile::remove(w.folder().file("base/date.ini"));
    in.recommendations = true;
    const IniDocument r = w.run(in);
    const char* const order = "I A E L D H ZA J B F C K G UPR";
    const QStringList points = QString(order).split(' ');
    for (int y = 1; y <= 14; ++y) {
        // A4 at 20 moves point A's top to row 4. It gets "Мер 4-1" and no recom1 text, because
        // recom1 has only row 3. Other points take measure 1 up to the seventh point and measure 2
        // after it.
        const bool pointA = y == 2; // its top reading is row 4
        EXPECT_EQ(r.readString("recom", QStringLiteral("a%1").arg(y), "?"), pointA ? "" : "Реком 3") << y;
        EXPECT_EQ(r.readString("recom", QStringLiteral("b%1").arg(y), "?"),
                  pointA       ? "Мер 4-1"
                      : y <= 7 ? "Мер 3-1"
                               : "Мер 3-2")
            << y;
        EXPECT_EQ(r.readString("recom", QStringLiteral("c%1").arg(y), "?"), "D48 " + points[y - 1]) << y;
    }
    // There are exactly 14 entries and no fifteenth.
    EXPECT_FALSE(r.hasKey("recom", "a15"));
}

} // namespace
