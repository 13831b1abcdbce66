// The measurement overview pages lex1 and lex2.
#include "PageWorld.h"

#include <gtest/gtest.h>

namespace {

using Row = PageWorld::Row;

TEST(OverviewPages, GaugeColourBoundaries)
{
    struct Case {
        double percent;
        QColor colour;
    };
    const Case cases[] = {{0, {125, 255, 158}}, {10, {125, 255, 158}}, {10.5, {227, 227, 17}},
                          {50, {227, 227, 17}}, {51, {253, 150, 111}}, {100, {253, 150, 111}}};
    for (const Case& c : cases)
        EXPECT_EQ(ChartSet::gaugeColour(c.percent), c.colour) << c.percent;
}

TEST(OverviewPages, DiagnosisTableGrowsThePageLineByLine)
{
    PageWorld w;
    w.addRow(Row{.nam = "lex1", .kat = "gr_pz", .ex = 900, .ey = 300});
    w.addRow(Row{.nam = "lex1", .kat = "gr_izm", .ex = 100, .ey = 500});
    w.addRow(
        Row{.nam = "lex1", .grup1 = 0, .kat = "osn", .nval = "fio", .ex = 100, .ey = 160, .esize = 14, .ebold = 1});
    w.addRow(Row{.nam = "lex2", .grup2 = 1, .kat = "gr_bol", .ex = 100, .ey = 160});
    w.addRow(Row{.nam = "lex2", .grup2 = 2, .kat = "rasch", .ex = 40, .ey = 400, .esize = 10, .ecolor = 0x333333});
    w.addRow(Row{.nam = "lex2", .grup2 = 3, .kat = "tab1", .ex = 60, .ey = 420});
    w.addRow(Row{.nam = "lex2", .grup1 = 11, .grup2 = 4, .ex = 60, .ey = 560});
    w.addRow(Row{.nam = "lex2", .grup2 = 5, .kat = "gr_emoc", .ex = 100, .ey = 1400});
    w.writeResults({{"osn", {{"fio", "Иванова Анна"}, {"old", "15"}, {"sred", "12.5"}}},
                    {"ra", {{"pz", "51"}}},
                    {"izm", {{"I1_", "10"}, {"A2_", "20"}}},
                    {"Gr_bol", {{"n1", "Сердце"}, {"v1", "0.5"}, {"n2", "Печень"}, {"v2", "0.25"}}}});
    w.addDiagnosis(5, "Группа пять", 0.12345);
    w.addDiagnosis(2, "Группа два", 0.125);
    w.addDiagnosis(2, "Группа два", 0.5);

    w.pages().lexmark();

    const QImage lex1 = w.output("lex1");
    EXPECT_EQ(lex1.size(), w.templ("lex1").size());
    EXPECT_EQ(w.pages().charts().chart4.colour(), QColor(253, 150, 111));
    EXPECT_EQ(w.pages().charts().chart4.label(), "51%");
    // The measurement picture is pasted 1:1 at its design size: its white frame replaces the
    // template's pixels inside (100, 500, 1033, 196).
    EXPECT_EQ(lex1.pixel(100 + 1032, 500 + 195), qRgb(255, 255, 255));

    const QImage lex2 = w.output("lex2");
    const QImage templ2 = w.templ("lex2");
    EXPECT_EQ(lex2.width(), templ2.width());
    EXPECT_EQ(lex2.height(), templ2.height() + 150) << "group 2, two lines, group 5, one line";
    // The last rule of the table is at 400 + 150; the picture tab1 moved down by 150.
    const QImage tab1(w.folder().file("img/tmp/lex2tab1.bmp"));
    EXPECT_EQ(lex2.copy(60, 420 + 150, tab1.width(), tab1.height()), tab1);
    int dots = 0;
    for (int x = 0; x < lex2.width(); ++x)
        dots += lex2.pixel(x, 400 + 150) == qRgb(0, 0, 0);
    EXPECT_GT(dots, 100);
    // Rows at their own ey stay put: the gr_emoc chart is still at y = 1400.
    EXPECT_EQ(lex2.copy(100, 1400, 354, 159).pixel(353, 0), qRgb(255, 255, 255));
}

TEST(OverviewPages, ChartValuesStayBetweenPages)
{
    PageWorld w;
    w.addRow(Row{.nam = "lex1", .kat = "gr_onko", .ex = 100, .ey = 300});
    w.addRow(Row{.nam = "lex1", .kat = "gr_pz", .ex = 900, .ey = 300});
    w.writeResults({{"gr_onko", {{"st1", "0.51"}, {"st2", "0.2"}}}, {"ra", {{"pz", "12.5"}}}});
    w.pages().lexmark();
    EXPECT_EQ(w.pages().charts().chart4.label(), "12.5%");
    EXPECT_EQ(w.pages().charts().chart4.colour(), QColor(227, 227, 17));
    EXPECT_DOUBLE_EQ(w.pages().charts().chart3.value(0, 0), 51);
    EXPECT_EQ(w.pages().charts().chart3.label(0, 0), "51%");
    EXPECT_EQ(w.pages().charts().chart3.label(0, 1), "20%");
    w.writeResults({});
    w.central().run("delete from conf_list");
    w.pages().lexmark();
    EXPECT_EQ(w.pages().charts().chart3.label(0, 0), "51%") << "a page that does not fill a chart leaves its values";
}

TEST(OverviewPages, AgeTextBelowAndFromSixteen)
{
    PageWorld w;
    w.writeLang({{"lex31", "Ребёнок"}, {"lex32", ""}});
    w.addRow(Row{.nam = "lex2", .grup1 = 11, .ex = 60, .ey = 560});
    struct Case {
        QString age;
        bool drawn;
        QString text;
    };
    const Case cases[] = {{"15", true, "Ребёнок"}, {"16", false, ""}};
    for (const Case& c : cases) {
        w.writeResults({{"osn", {{"old", c.age}}}});
        w.pages().lexmark();
        EXPECT_EQ(w.output("lex2") != w.templ("lex2"), c.drawn) << c.age.toStdString();
        EXPECT_EQ(textRows(w.drawn("lex2")), QStringList{"60,560 0/0 Arial 12 0 | " + c.text});
    }
}

} // namespace
