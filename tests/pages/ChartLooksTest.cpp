// The charts of the result pages as they are pasted: their design settings (sizes, colours,
// see-through shares, bar widths, fonts of marks, axes and legends) and the texts they show.
#include "PageWorld.h"

#include <gtest/gtest.h>

namespace {

struct SeriesDesign {
    // When the colour is invalid, expectLook skips the colour check.
    QColor colour; // invalid: the chart library's own
    int transparency;
    double barWidth;
    QString marker{};
    int markerSize = 0;
};

struct TextDesign {
    QString text;
    // expectLook compares pixels only when this is nonzero. bold and rotated are always compared.
    int pixels; // 0: the design leaves it open
    bool bold = false;
    bool rotated = false;
};

struct AxisDesign {
    QStringList labels; // empty: a value axis
    int pixels;         // 0: the design leaves it open
    bool bold;
};

// One expected look per chart: its object name, the page it is pasted on, its pixel size, and its
// series, axes and texts in the order the chart holds them.
struct Design {
    QString chart;
    QString page;
    QSize size;
    std::vector<SeriesDesign> series;
    std::vector<AxisDesign> axes;
    std::vector<TextDesign> texts;
};

const QColor kWhite(255, 255, 255);
const QStringList kPoints = {"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"};
// These eighteen names are also written as gr_vit n1 to n18 in chartResults, and Chart2, Chart10
// and Chart11 expect them as axis labels.
const QStringList kVitamins = {"A", "B1", "B2", "B3", "B5", "B6", "B9", "B12", "C",
                               "D", "E",  "K",  "H",  "P",  "Ca", "Mg", "Zn",  "Fe"};
// These eight are written as Gr_bol n1 to n8 and come back as Chart7's 12 px legend texts.
const QStringList kGroups = {"Сердце и сосуды",
                             "Заболевания желудочно-кишечного тракта, печени и поджелудочной железы",
                             "Нервная система",
                             "Эндокринная система",
                             "Опорно-двигательный аппарат",
                             "Мочевыделение",
                             "Дыхание",
                             "Иммунитет"};

// Six series: a square series at meanSize, then five triangle and circle series at pointSize.
// Chart1 uses 17 and 10, Chart20 uses 8 and 6.
std::vector<SeriesDesign> points(int meanSize, int pointSize)
{
    return {{{134, 202, 89}, 53, 0, "square", meanSize}, {{0, 255, 0}, 23, 0, "triangle", pointSize},
            {{255, 0, 0}, 20, 0, "circle", pointSize},   {{255, 255, 0}, 18, 0, "circle", pointSize},
            {kWhite, 23, 0, "circle", pointSize},        {{0, 128, 255}, 20, 0, "circle", pointSize}};
}

// The value bar first, its white track above it.
const std::vector<SeriesDesign> kTrack = {{{138, 250, 135}, 18, 0.95}, {kWhite, 0, 0.95}};

// The coloured value and the white rest both have full bar width 1.0 and no see-through share.
std::vector<SeriesDesign> gauge(QColor colour) { return {{colour, 0, 1.0}, {kWhite, 0, 1.0}}; }

// Two legend entries with open sizes come first, then the foot text at 13 px.
std::vector<TextDesign> legendAndFoot(const QString& foot)
{
    return {{"Женский тип", 0}, {"Мужской тип", 0}, {foot, 13}};
}

std::vector<TextDesign> balance(const QString& first, const QString& second, const QString& foot)
{
    // Two bold 15 px values come before the three texts of legendAndFoot, five in all. For
    // example, balance("7", "9.5", ...) is used for Chart16.
    std::vector<TextDesign> texts = {{first, 15, true}, {second, 15, true}};
    for (const TextDesign& t : legendAndFoot(foot))
        texts.push_back(t);
    return texts;
}

std::vector<TextDesign> groupLegend()
{
    std::vector<TextDesign> texts;
    for (const QString& group : kGroups)
        texts.push_back({group, 12});
    return texts;
}

const QColor kOrange(255, 128, 64), kLightGreen(128, 255, 128), kSpring(0, 255, 128), kRed(255, 0, 0);
const QColor kFemale(255, 223, 191), kMale(155, 225, 176);

// The percentage texts follow the results in chartResults. gr_onko 0.51/0.49 gives "51%"/"49%" on
// Chart3 and Chart18, 0.3/0.7 gives "30%"/"70%" on Chart15, and ra pz gives "37%" or "63%".
const Design kDesigns[] = {
    {"Chart1", "lex1", {1033, 196}, points(17, 10), {{kPoints, 13, true}}, {}},
    {"Chart2", "lex1", {990, 158}, kTrack, {{kVitamins, 21, true}}, {}},
    {"Chart3", "lex1", {211, 188}, {{kSpring, 68, 0.95}, {kRed, 68, 0.95}}, {}, {{"51%", 19, true}, {"49%", 19, true}}},
    {"Chart4", "lex1", {208, 193}, gauge({227, 227, 17}), {{{}, 12, false}}, {{"37%", 19, true}}},
    {"Chart5",
     "lex1",
     {329, 173},
     {{{0, 255, 64}, 68, 0.85}, {{}, 77, 0.85}},
     {},
     {{"Норма", 16, false, true}, {"Норма", 16, false, true}, {"Факт", 15, false, true}, {"Факт", 15, false, true}}},
    {"Chart6",
     "lex1",
     {298, 175},
     {{kOrange, 68, 0.9}, {kLightGreen, 68, 0.9}},
     {},
     {{"Факт", 15, false, true}, {"Норма", 15, false, true}}},
    {"Chart7", "lex2", {862, 164}, {{{255, 196, 225}, 0, 0.95}}, {}, groupLegend()},
    {"Chart8",
     "lex2",
     {354, 159},
     {{{243, 186, 231}, 0, 0.95}, {{183, 242, 211}, 0, 0.95}},
     {},
     legendAndFoot("Эмоции         Разум")},
    {"Chart9", "lex2", {401, 159}, {{kFemale, 0, 0.95}, {kMale, 0, 0.95}}, {}, legendAndFoot("Стресс         Покой")},
    {"Chart10", "slex", {676, 99}, kTrack, {{kVitamins, 12, false}}, {}},
    {"Chart11", "slex", {676, 99}, kTrack, {{kVitamins, 12, false}}, {}},
    {"Chart12", "slex", {138, 138}, gauge({138, 194, 227}), {{{}, 0, false}}, {{"63%", 15, true}}},
    {"Chart13", "slex", {138, 138}, gauge({138, 194, 227}), {{{}, 0, false}}, {{"37%", 15, true}}},
    {"Chart14",
     "slex",
     {147, 119},
     {{kOrange, 68, 0.9}, {kLightGreen, 68, 0.9}},
     {},
     {{"Факт", 0, false, true}, {"Норма", 0, false, true}}},
    {"Chart15", "slex", {182, 81}, {{kSpring, 68, 0.95}, {kRed, 68, 0.95}}, {}, {{"30%", 15, true}, {"70%", 15, true}}},
    {"Chart16",
     "slex",
     {278, 101},
     {{kFemale, 0, 0.95}, {kMale, 0, 0.95}},
     {},
     balance("7", "9.5", "Стресс         Покой")},
    {"Chart17",
     "slex",
     {147, 119},
     {{kOrange, 68, 0.9}, {kLightGreen, 68, 0.9}},
     {},
     {{"Факт", 0, false, true}, {"Норма", 0, false, true}}},
    {"Chart18", "slex", {182, 81}, {{kSpring, 68, 0.95}, {kRed, 68, 0.95}}, {}, {{"51%", 15, true}, {"49%", 15, true}}},
    {"Chart19",
     "slex",
     {278, 101},
     {{kFemale, 0, 0.95}, {kMale, 0, 0.95}},
     {},
     balance("19", "12.3", "Стресс         Покой")},
    {"Chart20", "snazn", {560, 102}, points(8, 6), {{kPoints, 0, true}}, {}},
};

PageWorld::Values chartResults(bool current)
{
    PageWorld::Values v;
    // Every vitamin has the value 0.5, and group i has i/10, so the values run from 0.1 to 0.8.
    for (int i = 1; i <= 18; ++i) {
        v["gr_vit"]["n" + QString::number(i)] = kVitamins[i - 1];
        v["gr_vit"]["v" + QString::number(i)] = "0.5";
    }
    for (int i = 1; i <= 8; ++i) {
        v["Gr_bol"]["n" + QString::number(i)] = kGroups[i - 1];
        v["Gr_bol"]["v" + QString::number(i)] = QString::number(i / 10.0);
    }
    // Only ra, gr_onko and Gr_stres change between the two sets. The others are the same in both
    // files.
    v["ra"] = {{"pz", current ? "37" : "63"}};
    v["gr_onko"] = {{"st1", current ? "0.51" : "0.3"}, {"st2", current ? "0.49" : "0.7"}};
    v["gr_wc"] = {{"st1", "70"}, {"st2", "30"}, {"v1", "64"}, {"v2", "36"}};
    v["Holest"] = {{"v1", "5.6"}, {"v2", "4"}};
    v["gr_emoc"] = {{"st1", "182"}, {"st2", "164"}};
    // The false set gives Chart16's "7" and "9.5", and the true set gives Chart19's "19" and
    // "12.3".
    v["Gr_stres"] = {{"st1", current ? "19" : "7"}, {"st2", current ? "12.3" : "9.5"}};
    return v;
}

void expectLook(const ChartLook& seen, const Design& d)
{
    // An empty list means no axis or text label had to be shortened to fit the chart.
    EXPECT_TRUE(seen.shortenedLabels.isEmpty()) << qPrintable(seen.shortenedLabels.join(", "));
    EXPECT_EQ(seen.size, d.size);
    EXPECT_FALSE(seen.symbolLegend) << "legends are plain text";
    // These counts are asserted before the loop, so the indexing below stays in range.
    ASSERT_EQ(seen.series.size(), d.series.size());
    for (size_t i = 0; i < d.series.size(); ++i) {
        SCOPED_TRACE("series " + std::to_string(i + 1));
        const SeriesDesign& want = d.series[i];
        const ChartLook::Series& got = seen.series[i];
        if (want.colour.isValid()) {
            EXPECT_EQ(got.colour, want.colour);
        }
        EXPECT_EQ(got.transparency, want.transparency);
        EXPECT_DOUBLE_EQ(got.barWidth, want.barWidth);
        EXPECT_EQ(got.marker, want.marker);
        EXPECT_EQ(got.markerSize, want.markerSize);
    }
    ASSERT_EQ(seen.axes.size(), d.axes.size());
    for (size_t i = 0; i < d.axes.size(); ++i) {
        EXPECT_EQ(seen.axes[i].labels, d.axes[i].labels);
        // An axis size of 0 in the design is not compared. Labels and bold are always compared.
        if (d.axes[i].pixels) {
            EXPECT_EQ(seen.axes[i].pixels, d.axes[i].pixels);
        }
        EXPECT_EQ(seen.axes[i].bold, d.axes[i].bold);
    }
    // Texts are compared in order, so a swapped legend or foot text fails here.
    ASSERT_EQ(seen.texts.size(), d.texts.size());
    for (size_t i = 0; i < d.texts.size(); ++i) {
        const TextDesign& want = d.texts[i];
        const ChartLook::Text& got = seen.texts[i];
        SCOPED_TRACE("text " + want.text.toStdString());
        EXPECT_EQ(got.text, want.text);
        if (want.pixels) {
            EXPECT_EQ(got.pixels, want.pixels);
        }
        EXPECT_EQ(got.bold, want.bold);
        EXPECT_EQ(got.rotated, want.rotated);
    }
}

TEST(ChartLooks, EveryChartAsDesigned)
{
    PageWorld w;
    w.central().runFile(ZENTOR_SOURCE_DIR "/tests/pages/sample_layout.sql");
    // Each language key maps to the text the charts must show. For example, lex59 gives "Норма",
    // which is expected on Chart5.
    w.writeLang({{"lex59", "Норма"},
                 {"lex68", "Факт"},
                 {"lex63", "Стресс"},
                 {"lex64", "Покой"},
                 {"d41", "Эмоции"},
                 {"d42", "Разум"}});
    // The false set goes into base/sdate.ini, and the true set into the default results file.
    w.writeResults(chartResults(false), "base/sdate.ini");
    w.writeResults(chartResults(true));
    // These three generators draw the pages the designs name, which are lex1, lex2, slex and
    // snazn.
    w.pages().lexmark();
    w.pages().sec_lex();
    w.pages().Snaznach(34);
    for (const Design& d : kDesigns) {
        SCOPED_TRACE(d.chart.toStdString());
        // pastedChart finds the chart by its object name on the drawn page, and its look is
        // checked against the design.
        expectLook(pastedChart(w.drawn(d.page), d.chart), d);
    }
}

} // namespace
