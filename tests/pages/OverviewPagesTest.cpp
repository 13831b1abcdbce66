// The measurement overview pages lex1 and lex2.
#include "PageWorld.h"

#include <gtest/gtest.h>

namespace {

using Row = PageWorld::Row;

// The cases sit on both sides of each band edge. Both 0 and 10 give the first colour, 10.5 and 50
// the second, and 51 and 100 the third. Moving an edge or changing which side it falls on fails
// one case.
TEST(OverviewPages, GaugeColourBoundaries)
{
    struct Case {
        double percent;
        QColor colour;
    };
    const Case cases[] = {{0, {125, 255, 158}}, {10, {125, 255, 158}}, {10.5, {227, 227, 17}},
                          {50, {227, 227, 17}}, {51, {253, 150, 111}}, {100, {253, 150, 111}}};
    // Streaming the percent names the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(ChartSet::gaugeColour(c.percent), c.colour) << c.percent;
}

TEST(OverviewPages, DiagnosisTableGrowsThePageLineByLine)
{
    PageWorld w;
    w.addRow(Row{.layout = "lex1", .source = "gr_pz", .x = 900, .y = 300});
    w.addRow(Row{.layout = "lex1", .source = "gr_izm", .x = 100, .y = 500});
    w.addRow(Row{
        .layout = "lex1", .kind = 0, .source = "osn", .key = "fio", .x = 100, .y = 160, .fontSize = 14, .boldFlag = 1});
    w.addRow(Row{.layout = "lex2", .order = 1, .source = "gr_bol", .x = 100, .y = 160});
    w.addRow(
        Row{.layout = "lex2", .order = 2, .source = "rasch", .x = 40, .y = 400, .fontSize = 10, .colour = 0x333333});
    w.addRow(Row{.layout = "lex2", .order = 3, .source = "tab1", .x = 60, .y = 420});
    w.addRow(Row{.layout = "lex2", .kind = 11, .order = 4, .x = 60, .y = 560});
    w.addRow(Row{.layout = "lex2", .order = 5, .source = "gr_emoc", .x = 100, .y = 1400});
    // A pz of 51 is shown as "51%" and falls in the third colour band of the gauge test.
    w.writeResults({{"osn", {{"fio", "Иванова Анна"}, {"old", "15"}, {"sred", "12.5"}}},
                    {"ra", {{"pz", "51"}}},
                    {"izm", {{"I1_", "10"}, {"A2_", "20"}}},
                    {"Gr_bol", {{"n1", "Сердце"}, {"v1", "0.5"}, {"n2", "Печень"}, {"v2", "0.25"}}}});
    // Group 5 is inserted before group 2, and group 2 gets two rows. The 150 below is five rows of
    // 30: a heading and two lines for group 2, then a heading and one line for group 5.
    w.addDiagnosis(5, "Группа пять", 0.12345);
    w.addDiagnosis(2, "Группа два", 0.125);
    w.addDiagnosis(2, "Группа два", 0.5);

    w.pages().lexmark();

    const QImage lex1 = w.output("lex1");
    EXPECT_EQ(lex1.size(), w.templ("lex1").size());
    EXPECT_EQ(w.pages().charts().riskGauge.colour(), QColor(253, 150, 111));
    EXPECT_EQ(w.pages().charts().riskGauge.label(), "51%");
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
    // Counts black pixels along the expected last rule. More than 100 means a drawn line rather
    // than stray pixels of text.
    int dots = 0;
    for (int x = 0; x < lex2.width(); ++x)
        dots += lex2.pixel(x, 400 + 150) == qRgb(0, 0, 0);
    EXPECT_GT(dots, 100);
    // Rows at their own ey stay put: the gr_emoc chart is still at y = 1400.
    EXPECT_EQ(lex2.copy(100, 1400, 354, 159).pixel(353, 0), qRgb(255, 255, 255));
}

// The cancer-marker fractions 0.51 and 0.2 are shown as 51% and 20%, while pz 12.5 is already a
// percent and lands in the second colour band. The second run has no results and no layout rows,
// so no page fills any chart. The values from the first run must survive it.
TEST(OverviewPages, ChartValuesStayBetweenPages)
{
    PageWorld w;
    w.addRow(Row{.layout = "lex1", .source = "gr_onko", .x = 100, .y = 300});
    w.addRow(Row{.layout = "lex1", .source = "gr_pz", .x = 900, .y = 300});
    w.writeResults({{"gr_onko", {{"st1", "0.51"}, {"st2", "0.2"}}}, {"ra", {{"pz", "12.5"}}}});
    w.pages().lexmark();
    EXPECT_EQ(w.pages().charts().riskGauge.label(), "12.5%");
    EXPECT_EQ(w.pages().charts().riskGauge.colour(), QColor(227, 227, 17));
    EXPECT_DOUBLE_EQ(w.pages().charts().cancerMarkers.value(0, 0), 51);
    EXPECT_EQ(w.pages().charts().cancerMarkers.label(0, 0), "51%");
    EXPECT_EQ(w.pages().charts().cancerMarkers.label(0, 1), "20%");
    w.writeResults({});
    w.central().run("delete from conf_list");
    w.pages().lexmark();
    EXPECT_EQ(w.pages().charts().cancerMarkers.label(0, 0), "51%")
        << "a page that does not fill a chart leaves its values";
}

TEST(OverviewPages, AgeTextBelowAndFromSixteen)
{
    PageWorld w;
    // Only lex31 has text and lex32 is empty, so at 16 the row is still recorded but with an empty
    // text. The drawn page then stays identical to its template.
    w.writeLang({{"lex31", "Ребёнок"}, {"lex32", ""}});
    w.addRow(Row{.layout = "lex2", .kind = 11, .x = 60, .y = 560});
    struct Case {
        QString age;
        bool drawn;
        QString text;
    };
    const Case cases[] = {{"15", true, "Ребёнок"}, {"16", false, ""}};
    for (const Case& c : cases) {
        // The same world is reused across cases: each pass overwrites date.ini and redraws lex2,
        // and drawn picks up the latest lex2.
        w.writeResults({{"osn", {{"old", c.age}}}});
        w.pages().lexmark();
        EXPECT_EQ(w.output("lex2") != w.templ("lex2"), c.drawn) << c.age.toStdString();
        EXPECT_EQ(textRows(w.drawn("lex2")), QStringList{"60,560 0/0 Arial 12 0 | " + c.text});
    }
}

} // namespace
