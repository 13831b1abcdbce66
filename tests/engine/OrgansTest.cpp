// Organ-system lines, the J line, recovery grades and the biological age.
#include "EngineWorld.h"

#include <gtest/gtest.h>

namespace {

// A1, E1 and K1 at 20 move the A, E and K lines; E's deviation is dropped because its gall bladder
// flag is set, while K's uterus flag alone leaves its line as it is.
TEST(EngineOrgans, SystemLinesWithRemovedOrgans)
{
    EngineWorld w;
    w.set("A", 1, 20);
    w.set("E", 1, 20);
    w.set("K", 1, 20);
    EngineInput in = w.input(40);
    in.organs = {1, 1, 0, 0}; // gall bladder and uterus removed, ovaries not
    const IniDocument r = w.run(in);
    // m = 10.4316: A1 smooths to 12.82395, A4 to 10.3247; kf 2.5, proc |12.82395 / 10.4316 - 1| = 22.9 %.
    EXPECT_EQ(r.readString("func_org", "st1", "?"), "Орган I D21");
    EXPECT_EQ(r.readString("func_org", "st2", "?"), "Орган A D22 D23 22.9%");
    EXPECT_EQ(r.readString("func_org", "st3", "?"), "Орган E D21");            // gall bladder removed
    EXPECT_EQ(r.readString("func_org", "st11", "?"), "Орган K D22 D23 22.9%"); // uterus alone changes nothing
    EXPECT_EQ(r.readString("func_org", "st14", "?"), "Орган ZA D21");
    // st15 is the J line and the last one; nothing follows it.
    EXPECT_EQ(r.readString("func_org", "st15", "?"), "D24  D21");
    EXPECT_FALSE(r.hasKey("func_org", "st16"));
}

TEST(EngineOrgans, PointJLine)
{
    struct Case {
        const char* what;
        double j3, others;
        const char* line;
    };
    // Row 3 of J is compared with the mean of J's five rows: above gives D22, below D20, equal or
    // a zero mean D21, and the percentage shown is a quarter of the deviation.
    const Case cases[] = {
        {"row 3 above the mean", 15, 10, "D24  D22 D23 9.1%"}, // 15 / 11 - 1 = 36.4 %, a quarter 9.1
        {"row 3 below the mean", 5, 10, "D24  D20 D23 11.1%"}, // 5 / 9 - 1 = -44.4 %
        {"row 3 at the mean", 10, 10, "D24  D21"},
        {"J mean 0: read as balanced", 0, 0, "D24  D21"},
    };
    EngineWorld w;
    for (const Case& c : cases) {
        w.flat(10);
        for (int row = 1; row <= 5; ++row)
            w.set("J", row, c.others);
        w.set("J", 3, c.j3);
        const IniDocument r = w.run(w.input(40));
        EXPECT_EQ(r.readString("func_org", "st15", "?"), c.line) << c.what;
    }
}

TEST(EngineOrgans, AllReadingsZeroStillCompleteTheRun)
{
    EngineWorld w;
    // With every reading 0 the run still finishes, giving the balanced texts and the floor of 1
    // for pz.
    w.flat(0);
    const IniDocument r = w.run(w.input(40));
    EXPECT_EQ(r.readString("an_proc", "st2", "?"), "D37 D2");
    EXPECT_EQ(r.readString("func_org", "st15", "?"), "D24  D21");
    EXPECT_EQ(r.readString("ra", "pz", "?"), "1");
}

TEST(EngineOrgans, RecoveryGradesAndBiologicalAge)
{
    EngineWorld w;
    // prepared stops before the later stages, so temp_d can be filled by hand and recovery run on
    // its own.
    auto engine = w.prepared(w.input(41));
    struct Group {
        int id, ngrup;
        double vall2, vall4;
    };
    const Group groups[] = {{1, 1, 0.3, 0.03}, {2, 2, 0.2, 0.02}, {3, 4, 0.1, 0.01}, {4, 3, 0.05, 0}, {5, 10, 0.04, 0}};
    for (const Group& g : groups) {
        w.data().local().execute(
            QStringLiteral("insert into temp_d (id, ngrup, name_gru, vall2, vall4) values (%1, %2, 'Г%2', %3, %4)")
                .arg(g.id)
                .arg(g.ngrup)
                .arg(g.vall2)
                .arg(g.vall4));
    }
    // Grades compare each group's vall4 with t, a third of the spread between the largest and
    // smallest vall4 (0.01 here).
    engine->recovery();
    const IniDocument& r = engine->results();
    // t = (0.03 - 0) / 3: 0.03 is above 2t, 0.02 equals 2t, 0.01 equals t; groups 3 and 10 get no line.
    EXPECT_EQ(r.readString("r_vost", "v1", "?"), "D38 1 D39 Г1");
    EXPECT_EQ(r.readString("r_vost", "v2", "?"), "D38 2 D39 Г2");
    EXPECT_EQ(r.readString("r_vost", "v3", "?"), "D38 3 D39 Г4");
    EXPECT_FALSE(r.hasKey("r_vost", "v4"));
    EXPECT_EQ(r.readString("r_vost", "kol", "?"), "4");
    // Mean 0.012 over all five groups; three lie below it. 41 * 0.01 + 41 - 3 = 38.41.
    EXPECT_EQ(r.readString("osn", "biol_vozr", "?"), "38 D34");

    // bioAgeText drops the fraction, gives "0" for a negative value, and adds a text that varies
    // with the value for this patient of 41.
    const std::pair<double, const char*> texts[] = {{41.7, "41 D32"},  {40.9, "40"},   {12.3, "12 D33"},
                                                    {14.99, "14 D33"}, {25, "25 D34"}, {-2.5, "0"}};
    for (const auto& [age, text] : texts)
        EXPECT_EQ(engine->bioAgeText(age), text) << age;
}

// Rows in groups 3 and 10 are passed over, so kol stays at 1 with no v line.
TEST(EngineOrgans, OnlyGroupsThreeAndTenGiveNoRecoveryLines)
{
    EngineWorld w;
    auto engine = w.prepared(w.input(41));
    w.data().local().execute("insert into temp_d (id, ngrup, name_gru, vall2, vall4) values (1, 3, 'Г3', 0.1, 0.02), "
                             "(2, 10, 'Г10', 0.1, 0.01)");
    engine->recovery();
    EXPECT_FALSE(engine->results().hasKey("r_vost", "v1"));
    EXPECT_EQ(engine->results().readString("r_vost", "kol", "?"), "1");
}

} // namespace
