// Indicators from the readings: ZA marker, protection stage, extremes, row balance, spread.
#include "EngineWorld.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QStringList kPoints = {"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"};

TEST(EngineIndicators, ZaRowFiveAboveTheOthersSetsTheMarker)
{
    EngineWorld w;
    w.addGroup(1, "Группа 1");
    w.addTopRule(16, 1, "Только с маркером", 3, 1, "onko=1");
    w.set("ZA", 5, 20);
    const IniDocument r = w.run(w.input(40));
    EXPECT_EQ(r.readString("Gr_onko", "st1", "?"),
              "3.40000000000000E-0001"); // 0.85 * 10 / 25, read back without its sign blank
    EXPECT_EQ(r.readString("Gr_onko", "st2", "?"), "6.80000000000000E-0001"); // 0.85 * 20 / 25
    EXPECT_EQ(r.readString("ra", "onko", "?"), "1.0");
    // Readers trim values; the file itself keeps the fixed-width forms.
    const QByteArray bytes = w.folder().read("base/date.ini");
    const QString file =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(file.contains("st1= 3.40000000000000E-0001")) << file.left(600).toStdString();
    EXPECT_TRUE(file.contains("onko= 1.0"));
    EXPECT_EQ(r.readString("ra", "kl_mut", "?"), "20.000");
    EXPECT_EQ(r.readString("ra", "st_zashl", "?"), "D35 7 D36");
    EXPECT_EQ(r.readString("ra", "st_zashln", "?"), "7");
    EXPECT_EQ(r.readString("ra", "min_d", "?"), "10.000");
    EXPECT_EQ(r.readString("ra", "max_d", "?"), "20.000");
    EXPECT_EQ(w.local("select count(*) from temp_d where id=16"), 1);
}

TEST(EngineIndicators, ProtectionStageFollowsTheHighestRowOfTheTopReadings)
{
    struct Case {
        QList<std::tuple<QString, int, double>> changes;
        const char* onko;
        const char* klMut;
        const char* stage;
    };
    const Case cases[] = {
        // ZA row 5 equal to the largest of rows 1..4: no marker, kl_mut is their mean.
        {{{"ZA", 2, 15}, {"ZA", 5, 15}}, "0.0", "11.250", "6"},
        // Two points share the maximum in rows 2 and 4: the higher row decides.
        {{{"I", 2, 25}, {"A", 4, 25}}, "0.0", "10.000", "5"},
        // Flat readings: every top reading sits in row 3 for ages 31..45.
        {{}, "0.0", "10.000", "4"},
    };
    EngineWorld w;
    w.addGroup(1, "Группа 1");
    w.addTopRule(16, 1, "Только с маркером", 3, 1, "onko=1");
    for (const Case& c : cases) {
        w.flat(10);
        for (const auto& [point, row, value] : c.changes)
            w.set(point, row, value);
        const IniDocument r = w.run(w.input(40));
        EXPECT_EQ(r.readString("ra", "onko", "?"), c.onko) << c.stage;
        EXPECT_EQ(r.readString("ra", "kl_mut", "?"), c.klMut) << c.stage;
        EXPECT_EQ(r.readString("ra", "st_zashln", "?"), c.stage);
        EXPECT_EQ(w.local("select count(*) from temp_d"), 0) << "marker rules need the marker";
    }
}

TEST(EngineIndicators, EarlyAndLateRows)
{
    struct Case {
        const char* what;
        double base;
        QList<int> highRows; // rows set to 20 on every point
        const char* text;
    };
    const Case cases[] = {
        {"flat", 10, {}, "D37 D2"},
        {"row 1 high", 10, {1}, "D37 D1"},
        {"row 3 high", 10, {3}, "D37 D2 D4"},
        {"rows 3 and 4 equal and high", 10, {3, 4}, "D37 D2"},
        {"row 5 high", 10, {5}, "D37 D2 D6"},
        {"row 2 high", 10, {2}, "D37 D1 D3"},
        // Rows 1, 2, 4 and 5 all zero: no shares to compare, the late rows are named.
        {"only row 3", 0, {3}, "D37 D2 D4"},
    };
    EngineWorld w;
    for (const Case& c : cases) {
        w.flat(c.base);
        for (const QString& p : kPoints)
            for (int row : c.highRows)
                w.set(p, row, 20);
        const IniDocument r = w.run(w.input(40));
        EXPECT_EQ(r.readString("an_proc", "st2", "?"), c.text) << c.what;
    }
}

TEST(EngineIndicators, FirstRowSpreadCountsReadingsAboveTheMean)
{
    struct Case {
        int high; // first-row readings at 20, the rest at 10
        const char* st1;
        const char* st2;
    };
    const Case cases[] = {{0, nullptr, "0"},   {1, "D7", "0.0833"}, {3, "D7", "0.25"},    {4, "D8", "0.3333"},
                          {5, "D8", "0.4167"}, {7, "D9", "0.5833"}, {10, "D10", "0.8333"}};
    EngineWorld w;
    for (const Case& c : cases) {
        w.flat(10);
        for (int i = 0; i < c.high; ++i)
            w.set(kPoints[i], 1, 20);
        QFile::remove(w.folder().file("base/date.ini"));
        const IniDocument r = w.run(w.input(40));
        EXPECT_EQ(r.hasKey("Ob_disb", "st1"), c.st1 != nullptr) << c.high;
        if (c.st1) {
            EXPECT_EQ(r.readString("Ob_disb", "st1", "?"), c.st1) << c.high;
        }
        EXPECT_EQ(r.readString("Ob_disb", "st2", "?"), c.st2) << c.high;
    }
}

} // namespace
