// The ranked-selection product pages cent_region and delt_treyd.
#include "PageWorld.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Row = PageWorld::Row;

// Builds a results document with the given keys in one section; the callers add other sections
// afterwards.
IniDocument results(const std::map<QString, QString>& values, const QString& section)
{
    IniDocument ini;
    for (const auto& [key, value] : values)
        ini.writeString(section, key, value);
    return ini;
}

TEST(RankedPages, CentreIdsFromTheSpineSections)
{
    struct Case {
        std::map<QString, QString> spine;
        QString pol;
        QString pr1;
        QString ids;
    };
    // Where 3 or 4 appears, pol 0 gives 3 and pol 1 gives 4. pr1 decides whether 1 is listed:
    // empty and 12/100 list it, while 0 and 0/100 do not.
    const Case cases[] = {
        {{}, "0", "0", "7,2,6,5,3"},
        {{}, "1", "0", "7,2,6,5,4"},
        {{}, "0", "", "7,2,6,5,3,1"},
        {{{"sv3", "40"}}, "0", "12/100", "7,1"},
        {{{"sv3", "40"}, {"sv24", "40"}}, "1", "0", "7,4"},
        {{{"sv9", "10"}, {"sv13", "30"}, {"sv14", "30"}}, "0", "0/100", "6,5"},
    };
    for (const Case& c : cases) {
        IniDocument ini = results(c.spine, "pozvon");
        ini.writeString("osn", "pol", c.pol);
        ini.writeString("parazit", "pr1", c.pr1);
        EXPECT_EQ(pagerules::centreIds(ini), c.ids);
    }
}

TEST(RankedPages, DeltaIdsFromTheDiseaseGroups)
{
    struct Case {
        std::map<QString, QString> groups;
        QString pol;
        QString ids;
    };
    // Pol swaps ids 2 and 3: v2 alone lists 2 for pol 1 and 3 for pol 0, and the two default lists
    // differ only there. v10 together with v1 leaves the list empty.
    const Case cases[] = {
        {{{"v2", "0.5"}}, "1", "2"},
        {{{"v2", "0.5"}}, "0", "3"},
        {{}, "0", "1,3,4,5,6,9,7,8,10"},
        {{}, "1", "1,2,4,5,6,9,7,8,10"},
        {{{"v6", "0.3"}, {"v9", "0.3"}, {"v0", "0.9"}}, "0", "9,10"},
        {{{"v10", "0.7"}, {"v1", "0.5"}}, "0", ""},
    };
    for (const Case& c : cases) {
        IniDocument ini = results(c.groups, "Gr_bol");
        ini.writeString("osn", "pol", c.pol);
        EXPECT_EQ(pagerules::deltaIds(ini), c.ids);
    }
}

TEST(RankedPages, BirthdayKeyIsMonthThenDay)
{
    // Day and month of dd.mm.yyyy are turned round into mmdd; shorter strings come back as given.
    EXPECT_EQ(pagerules::birthdayKey("15.03.1980"), "0315");
    EXPECT_EQ(pagerules::birthdayKey("1"), "1");
    EXPECT_EQ(pagerules::birthdayKey(""), "");
}

TEST(RankedPages, CentreRegionDrawsEntriesAndTheBirthdayEntry)
{
    PageWorld w;
    w.addRow(Row{.layout = "centr", .kind = 3, .order = 1, .x = 60, .y = 200, .width = 1000});
    w.addRow(Row{.layout = "centr", .kind = 4, .order = 2, .x = 60, .y = 1200, .width = 1000});
    w.addRow(
        Row{.layout = "centr", .kind = 0, .order = 3, .source = "dan", .key = "name", .x = 60, .y = 160, .width = 500});
    w.central().run("insert into komp_str (id_komp, lang, name) values (33, 'ru', 'Центр')");
    w.central().run("insert into sp_comp_cr (id, name, st1, st2, st3, st4) values "
                    "(7, 'Шейный отдел', 'строка', '', '', ''), (1, 'Паразиты', 'одна', '\nвторая', '', '')");
    // The birthday 15.03.1980 gives key 0315, which this row links to tree entry 4, drawn at its
    // own row's place at y 1200.
    w.central().run("insert into sv_tree (per, id_tree) values ('0315', 4)");
    w.central().run("insert into sp_tree_cr (id, name, st1, st2, st3, st4) values (4, 'Дерево', 'Текст', '', '', '')");
    // Neither pol nor pr1 is written; the drawn entries are 1 and 7.
    w.writeResults({{"pozvon", {{"sv3", "40"}}}, {"osn", {{"dat_r", "15.03.1980"}}}});
    w.pages().cent_region();
    // Entries in the table's order: entry 1 grows 20 x 1 and its text has 2 lines, so entry 7
    // grows 20 x 2 and the birthday entry, after entry 7's one-line text, 20 x 1. The birthday
    // entry stands at its row's own place; the company text below moves with the list.
    EXPECT_EQ(w.output("nazn1").height(), w.templ("centr").height() + 20 + 40 + 20);
    // Паразиты stands at 200, and its two-line text at 220 takes 40 pixels, so Шейный отдел starts
    // at 260 and its text at 280.
    EXPECT_EQ(textRows(w.drawn("nazn1")),
              (QStringList{"60,200 1000/0 Arial 12b 16711680 | Паразиты", "60,220 1000/0 Arial 12 0 | одна\nвторая",
                           "60,260 1000/0 Arial 12b 16711680 | Шейный отдел", "60,280 1000/0 Arial 12 0 | строка",
                           "60,1200 1000/0 Arial 12b 255 | Дерево", "60,1220 1000/0 Arial 12 0 | Текст",
                           "60,300 500/0 Arial 12 0 | Центр"}));
    // The statement's trace goes to the program folder, whatever the current folder is.
    QFile trace(w.folder().file("errorc.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_EQ(trace.readAll(), "select * from sv_tree where per='0315'");
}

TEST(RankedPages, DeltaTradeWithoutIdsDrawsNoEntries)
{
    PageWorld w;
    w.addRow(Row{.layout = "delt", .kind = 3, .order = 1, .x = 60, .y = 200, .width = 1000});
    w.central().run("insert into sp_comp_dt (id, name, st1, st2, st3) values (2, 'Вторая', 'а', 'б', 'текст'), (3, "
                    "'Третья', '', '', '')");
    // v10 alone selects no ids, so the output must equal the template pixel for pixel.
    w.writeResults({{"Gr_bol", {{"v10", "0.9"}}}});
    w.pages().delt_treyd();
    const QImage empty = w.output("nazn1");
    EXPECT_EQ(empty, w.templ("delt_treyd")) << "nothing drawn, page saved";
    // v2 with pol 1 selects id 2, whose texts are drawn on a page of unchanged size.
    w.writeResults({{"Gr_bol", {{"v2", "0.9"}}}, {"osn", {{"pol", "1"}}}});
    w.pages().delt_treyd();
    EXPECT_EQ(w.output("nazn1").size(), w.templ("delt_treyd").size()) << "this page never grows";
    EXPECT_NE(w.output("nazn1"), empty);
}

TEST(RankedPages, DeltaTradeDrawsOnlyTextsLongerThanOneByte)
{
    PageWorld w;
    // Lines step 20 pixels here even at font size 11, from 170 down to 250.
    w.addRow(Row{.layout = "delt", .kind = 3, .order = 1, .x = 60, .y = 170, .width = 1000, .fontSize = 11});
    // Empty, NULL and one-byte texts are skipped without moving down; a one-letter Cyrillic text
    // is two bytes long and drawn.
    w.central().run("insert into sp_comp_dt (id, name, st1, st2, st3) values "
                    "(1, 'Первая', 'Текст один', '', 'x'), (4, 'Четвёртая', NULL, 'б', 'ab')");
    // v1 and v3 without pol select entries 1 and 4.
    w.writeResults({{"Gr_bol", {{"v1", "0.9"}, {"v3", "0.9"}}}});
    w.pages().delt_treyd();
    const QStringList rows = {
        "60,170 1000/0 Arial 11b 16711680 | Первая",
        "60,190 1000/0 Arial 11 0 | Текст один",
        "60,210 1000/0 Arial 11b 16711680 | Четвёртая",
        "60,230 1000/0 Arial 11 0 | б",
        "60,250 1000/0 Arial 11 0 | ab",
    };
    EXPECT_EQ(textRows(w.drawn("nazn1")), rows);
}

} // namespace
