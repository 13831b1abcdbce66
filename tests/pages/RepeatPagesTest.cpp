// The repeat-test pages slex and snazn.
#include "PageWorld.h"

#include <gtest/gtest.h>

namespace {

using Row = PageWorld::Row;

// Writes the readings as A1, A2 and so on into izm in the given order, the mean as sred of osn,
// and any organ flags into izm, so every document built here is for point A.
IniDocument readings(const QStringList& values, double mean, const std::map<QString, QString>& flags = {})
{
    IniDocument ini;
    for (int r = 0; r < values.size(); ++r)
        ini.writeString("izm", "A" + QString::number(r + 1), values[r]);
    ini.writeString("osn", "sred", QString::number(mean));
    for (const auto& [key, value] : flags)
        ini.writeString("izm", key, value);
    return ini;
}

TEST(RepeatPages, ComparisonTextsAndOverrides)
{
    struct Case {
        QStringList earlier;
        QStringList current;
        std::map<QString, QString> flags;
        QString layoutKey;
        QString key;
    };
    const QStringList e = {"12", "14", "15", "16", "18"};
    const QStringList high = {"50", "50", "50", "50", "50"};
    // The layout key is kept only when the current minimum is lower, as 10 against 12. The next
    // key follows for 13, for equal readings, for all 50s, and when the earlier minimum is 12.5.
    // Under org1, slex8 becomes slex66 but slex12 stays; under org3, slex24 becomes slex67; under
    // org2, the spaced key slex 24 still gives slex25.
    const Case cases[] = {
        {e, {"10", "14", "15", "16", "18"}, {}, "slex12", "slex12"},
        {e, {"13", "14", "15", "16", "18"}, {}, "slex12", "slex13"},
        {e, e, {}, "slex12", "slex13"},
        {high, high, {}, "slex12", "slex13"},
        {{"12.5", "14", "15", "16", "18"}, {"10", "14", "15", "16", "18"}, {}, "slex12", "slex13"},
        {e, {"10", "14", "15", "16", "18"}, {{"org1", "1"}}, "slex8", "slex66"},
        {e, {"10", "14", "15", "16", "18"}, {{"org1", "1"}}, "slex12", "slex12"},
        {e, e, {{"org3", "1"}}, "slex24", "slex67"},
        {e, e, {{"org2", "1"}}, "slex 24", "slex25"},
    };
    // The point is passed with spaces around it while the readings are keyed A1 to A5, and the
    // keys expected here are unchanged by those spaces.
    for (const Case& c : cases)
        EXPECT_EQ(
            pagerules::comparisonKey(readings(c.earlier, 15), readings(c.current, 15, c.flags), " A ", c.layoutKey),
            c.key)
            << c.layoutKey.toStdString() << " " << c.current.join(',').toStdString();
    // The smallest A reading, 12, less the mean, 15.
    EXPECT_DOUBLE_EQ(pagerules::smallestDeviation(readings(e, 15), "A"), -3);
    // With slexx as the layout key and empty documents, the call must throw.
    EXPECT_ANY_THROW(pagerules::comparisonKey(IniDocument(), IniDocument(), "A", "slexx"));
}

TEST(RepeatPages, ComparisonPageWithChartsFromBothTests)
{
    PageWorld w;
    // lex63 and lex64 label the stress chart, and slex12 and slex13 are the two possible texts of
    // the comparison row.
    w.writeLang({{"slex12", "Стало лучше"}, {"slex13", "Без изменений"}, {"lex63", "Стресс"}, {"lex64", "Покой"}});
    w.addRow(Row{.layout = "slex", .source = "gr_pz1", .x = 100, .y = 200});
    w.addRow(Row{.layout = "slex", .source = "gr_pz2", .x = 300, .y = 200});
    w.addRow(Row{.layout = "slex", .source = "gr_stres2", .x = 500, .y = 200});
    w.addRow(Row{.layout = "slex", .kind = 1, .key = "slex12", .variant = "A", .x = 100, .y = 500, .width = 400});
    // Variant 1 of an osn row reads the earlier test here, giving Прежний.
    w.addRow(Row{.layout = "slex", .kind = 0, .source = "osn", .key = "fio", .variant = "1", .x = 100, .y = 160});
    // Given a path, writeResults writes the earlier test's file base/sdate.ini; without one it
    // writes the current test's file.
    w.writeResults({{"ra", {{"pz", "30"}}}, {"osn", {{"fio", "Прежний"}}}}, "base/sdate.ini");
    w.writeResults({{"ra", {{"pz", "12.5"}}}, {"Gr_stres", {{"st1", "3"}, {"st2", "4"}}}});
    w.pages().sec_lex();
    EXPECT_EQ(w.output("slex").size(), w.templ("slex").size());
    // Without readings both tests have the same minimum: the next key. The chart rows are text
    // items too, of sections that do not exist.
    const PageRecord::Page& page = w.drawn("slex");
    EXPECT_EQ(textRows(page),
              (QStringList{"100,200 0/0 Arial 12 0 | ", "300,200 0/0 Arial 12 0 | ", "500,200 0/0 Arial 12 0 | ",
                           "100,500 400/0 Arial 12 0 | Без изменений", "100,160 0/0 Arial 12 0 | Прежний"}));
    // Each chart row is also pasted as an image at its row's place: gr_pz1 as Chart12, gr_pz2 as
    // Chart13 and gr_stres2 as Chart19.
    EXPECT_EQ(pastedRows(page), (QStringList{"Chart12 100,200", "Chart13 300,200", "Chart19 500,200"}));
    EXPECT_EQ(pastedChart(page, "Chart12").texts.at(0).text, "30%") << "the earlier test";
    EXPECT_EQ(pastedChart(page, "Chart13").texts.at(0).text, "12.5%") << "the current test";
    const ChartLook stress = pastedChart(page, "Chart19");
    // st1 and st2 come first, and the fifth text joins the lex63 and lex64 labels with spaces; the
    // third and fourth are not checked.
    ASSERT_EQ(stress.texts.size(), 5u);
    EXPECT_EQ(stress.texts[0].text, "3");
    EXPECT_EQ(stress.texts[1].text, "4");
    EXPECT_EQ(stress.texts[4].text, "Стресс         Покой");
}

TEST(RepeatPages, SnaznachListsFromTheAverageInclusively)
{
    PageWorld w;
    // The dan row of Snaznach(34) draws this komp2_str name.
    w.central().run("insert into komp2_str (id_komp, lang, name) values (34, 'ru', 'Дельта')");
    w.addRow(Row{.layout = "snazn", .order = 1, .source = "gr_izm1", .x = 60, .y = 160});
    w.addRow(Row{.layout = "snazn", .order = 2, .source = "gr_izm2", .x = 620, .y = 160});
    w.addRow(Row{.layout = "snazn", .kind = 3, .order = 3, .x = 60, .y = 400, .width = 300});
    w.addRow(Row{.layout = "snazn", .kind = 5, .order = 4, .x = 900, .y = 420});
    w.addRow(Row{.layout = "snazn", .order = 5, .source = "tab1", .x = 60, .y = 420});
    w.addRow(Row{.layout = "snazn", .kind = 0, .order = 6, .source = "dan", .key = "name", .x = 60, .y = 380});
    // The average of 0.2, 0.4 and 0.6 is 0.4, so 0.2 is left out and 0.4 is kept because the
    // comparison is inclusive.
    w.addDiagnosis(1, "Г", 0.2, "д", "первый");
    w.addDiagnosis(1, "Г", 0.4, "д", "второй продукт с очень длинным названием, которое переносится");
    w.addDiagnosis(1, "Г", 0.6, "д", "третий");
    w.writeResults({{"parazit", {{"pr1", "20/100"}, {"n_paraz", "Антипаразит"}}}});
    w.pages().Snaznach(34);
    // 0.4 and 0.6 are at or above the average 0.4, plus the parasite line: 3 x 18.
    EXPECT_EQ(w.output("snazn").height(), w.templ("snazn").height() + 54);
    // The chart rows are text items too, of sections that do not exist.
    EXPECT_EQ(textRows(w.drawn("snazn")),
              (QStringList{"60,160 0/0 Arial 12 0 | ", "620,160 0/0 Arial 12 0 | ",
                           "60,400 300/0 Arial 12 0 | второй продукт с очень длинным названием, которое переносится",
                           "60,418 300/0 Arial 12 0 | третий", "60,436 300/0 Arial 12 0 | Антипаразит",
                           "60,474 0/0 Arial 12 0 | ", "60,434 0/0 Arial 12 0 | Дельта"}));
    // Rows after the list move down by its 54-pixel growth: the kind 5 row and tab1, both at 420,
    // paste at 474, and the dan row at 380 draws at 434.
    EXPECT_EQ(pastedRows(w.drawn("snazn")),
              (QStringList{"Chart20 60,160", "Chart20 620,160", "pech.bmp 900,474", "lex2tab2.bmp 60,474"}));
    // With temp_d empty, only the parasite line is left, a single 18-pixel step.
    w.local("delete from temp_d");
    w.pages().Snaznach(34);
    EXPECT_EQ(w.output("snazn").height(), w.templ("snazn").height() + 18) << "an empty table lists nothing";
}

TEST(RepeatPages, SnaznachTextItemsByTheirFile)
{
    struct Case {
        QString source;
        QString key;
        QString variant;
        QString text;
    };
    // Readings are the current test's whatever val says; other sections follow val, "1" the
    // current test.
    const Case cases[] = {
        {"izm", "A1", "1", "A1-14"},      {"izm", "A1", "2", "A1-14"},    {"izm", "A1", "", "A1-14"},
        {"osn", "fio", "1", "Текущий"},   {"osn", "fio", "2", "Прежний"}, {"osn", "fio", "", "Прежний"},
        {"lang", "lex22", "2", "Сейчас"}, {"dan", "name", "2", "Дельта"},
    };
    PageWorld w;
    w.central().run("insert into komp2_str (id_komp, lang, name) values (34, 'ru', 'Дельта')");
    w.writeLang({{"lex22", "Сейчас"}});
    w.writeResults({{"izm", {{"A1", "14"}}}, {"osn", {{"fio", "Текущий"}}}});
    w.writeResults({{"izm", {{"A1", "9"}}}, {"osn", {{"fio", "Прежний"}}}}, "base/sdate.ini");
    QStringList expected;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        // Each row gets its own y, 30 pixels apart, and no x; the drawn rows start at x 100, which
        // the expected strings follow.
        w.addRow(Row{
            .layout = "snazn", .order = i, .source = c.source, .key = c.key, .variant = c.variant, .y = 300 + 30 * i});
        expected << QStringLiteral("100,%1 0/0 Arial 12 0 | ").arg(300 + 30 * i) + c.text;
    }
    w.pages().Snaznach(34);
    EXPECT_EQ(textRows(w.drawn("snazn")), expected);
}

TEST(RepeatPages, ComparisonPageChoosesItsTextsPointByPoint)
{
    struct Case {
        QString point;
        QStringList earlier;
        QStringList current;
        QString layoutKey;
        // The key shown without organ flags, then with org1, org2 and org3 of the current test.
        QString keys[4];
    };
    const QStringList e = {"12", "14", "15", "16", "18"};
    const QStringList lower = {"10", "14", "15", "16", "18"};
    const QStringList high = {"50", "50", "50", "50", "50"};
    // A and K keep the layout key because their current minimum is lower. E, L, D, H and F take
    // the next key, F having no earlier readings at all. Only J changes under org1, to slex66, and
    // B changes to slex67 under org2 and org3.
    const Case cases[] = {
        {"A", e, lower, "slex12", {"slex12", "slex12", "slex12", "slex12"}},
        {"E", e, {"13", "14", "15", "16", "18"}, "slex12", {"slex13", "slex13", "slex13", "slex13"}},
        {"L", e, e, "slex7", {"slex8", "slex8", "slex8", "slex8"}},
        {"D", high, high, "slex12", {"slex13", "slex13", "slex13", "slex13"}},
        {"H", {"12.5", "14", "15", "16", "18"}, lower, "slex1", {"slex2", "slex2", "slex2", "slex2"}},
        {"J", e, lower, "slex8", {"slex8", "slex66", "slex8", "slex8"}},
        {"B", e, e, "slex24", {"slex25", "slex25", "slex67", "slex67"}},
        {"F", {}, e, "slex3", {"slex4", "slex4", "slex4", "slex4"}},
        {" K ",
         {"20", "20", "20", "20", "20"},
         {"14", "16", "16", "16", "16"},
         "slex30",
         {"slex30", "slex30", "slex30", "slex30"}},
    };
    struct Item {
        QString source;
        QString key;
        QString variant;
        QString text;
    };
    // Texts of the earlier test where val is "1", of the current one otherwise.
    const Item items[] = {{"osn", "fio", "1", "Прежний"},
                          {"osn", "fio", "2", "Текущий"},
                          {"osn", "fio", "", "Текущий"},
                          {"lang", "lex21", "1", "Ранее"}};
    // Run 0 sets no flag, and each later run sets one organ flag in the current test.
    const char* flags[] = {nullptr, "org1", "org2", "org3"};

    PageWorld w;
    std::map<QString, QString> lang = {{"lex21", "Ранее"}};
    // Texts for slex1 to slex70 exist, so every key a case can pick, slex66 and slex67 included,
    // draws as Текст followed by the key.
    for (int k = 1; k <= 70; ++k)
        lang["slex" + QString::number(k)] = "Текст slex" + QString::number(k);
    w.writeLang(lang);
    // Both tests share mean 15, and each case adds its point's readings under its own keys, so all
    // points live in these two maps at once.
    PageWorld::Values earlier = {{"osn", {{"sred", "15"}, {"fio", "Прежний"}}}};
    PageWorld::Values current = {{"osn", {{"sred", "15"}, {"fio", "Текущий"}}}};
    int y = 300;
    for (const Case& c : cases) {
        for (int r = 0; r < c.earlier.size(); ++r)
            earlier["izm"][c.point.trimmed() + QString::number(r + 1)] = c.earlier[r];
        for (int r = 0; r < c.current.size(); ++r)
            current["izm"][c.point.trimmed() + QString::number(r + 1)] = c.current[r];
        w.addRow(
            Row{.layout = "slex", .kind = 1, .key = c.layoutKey, .variant = c.point, .x = 60, .y = y, .width = 1100});
        y += 40;
    }
    for (const Item& item : items) {
        w.addRow(Row{.layout = "slex", .source = item.source, .key = item.key, .variant = item.variant, .y = y});
        y += 40;
    }
    // The earlier test is written once; only the current test changes between runs.
    w.writeResults(earlier, "base/sdate.ini");
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(flags[run] ? flags[run] : "no organ flags");
        // Each run starts from a fresh copy, so a flag set in one run is gone in the next.
        PageWorld::Values flagged = current;
        if (flags[run])
            flagged["izm"][flags[run]] = "1";
        w.writeResults(flagged);
        w.pages().sec_lex();
        QStringList expected;
        y = 300;
        for (const Case& c : cases) {
            // The rows were placed from y 300 in steps of 40 in this same order, so the same walk
            // rebuilds their expected places.
            expected << QStringLiteral("60,%1 1100/0 Arial 12 0 | Текст ").arg(y) + c.keys[run];
            y += 40;
        }
        for (const Item& item : items) {
            expected << QStringLiteral("100,%1 0/0 Arial 12 0 | ").arg(y) + item.text;
            y += 40;
        }
        EXPECT_EQ(textRows(w.drawn("slex")), expected);
    }
}

} // namespace
