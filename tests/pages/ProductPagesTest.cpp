// The product pages of naznach, Dnona and life4.
#include "PageWorld.h"

#include <gtest/gtest.h>

namespace {

using Row = PageWorld::Row;

TEST(ProductPages, NaznachStagesByGroupWeights)
{
    struct Case {
        std::vector<double> weights;
        QStringList stages;
    };
    const Case cases[] = {
        {{0.9, 0.6, 0.6}, {"1-э", "3-э", "3-э"}},
        {{0.9, 0.7, 0.6}, {"1-э", "2-э", "3-э"}},
        {{0.5}, {"1-э"}},
        {{}, {}},
    };
    PageWorld w;
    for (const Case& c : cases) {
        // Each case starts from an empty temp_d; otherwise the diagnoses of earlier cases would
        // stay in the list.
        w.local("delete from temp_d");
        for (double weight : c.weights)
            w.addDiagnosis(3, "Группа", weight);
        db::Result list = pagerules::productList(w.data().local(), "э");
        QStringList stages;
        while (list.next())
            stages << list.text("etap");
        // Only which stages appear is checked, not the order in which the query returns them.
        stages.sort();
        EXPECT_EQ(stages, c.stages);
    }
}

TEST(ProductPages, NaznachListsGroupsAboveAThirdOfTheAverageAndTheParasiteLine)
{
    PageWorld w;
    w.writeLang({{"N1", "Паразиты"}, {"N2", "Продукт"}, {"N3", "Антипаразитарная"}, {"N4", "этап"}});
    w.central().run("insert into komp_str (id_komp, lang, name) values (5, 'ru', 'Компания Пять')");
    // The kind 0 row reads key name of source dan, which here is the name of company 5 from
    // komp_str.
    w.addRow(
        Row{.layout = "nazn1", .kind = 0, .order = 1, .source = "dan", .key = "name", .x = 60, .y = 160, .width = 600});
    w.addRow(Row{.layout = "nazn1", .kind = 3, .order = 2, .x = 60, .y = 200, .width = 700});
    w.addRow(Row{.layout = "nazn1", .kind = 4, .order = 3, .x = 60, .y = 200, .width = 700});
    w.addRow(Row{.layout = "nazn1", .kind = 5, .order = 4, .x = 900, .y = 300});
    // Average 0.3, a third of it 0.1: group 7 (0.1 and 0.05) is not listed.
    w.addDiagnosis(1, "Первая", 0.9, "очень длинное название продукта, которое переносится на несколько строк");
    w.addDiagnosis(1, "Первая", 0.4);
    w.addDiagnosis(2, "Вторая", 0.35);
    w.addDiagnosis(7, "Седьмая", 0.1);
    w.addDiagnosis(7, "Седьмая", 0.05);
    struct Case {
        QString pr1;
        int parasiteGrowth;
    };
    // An empty pr1 or 45/100 adds the 30-pixel parasite line, while 0 and 0/100 add none, so the
    // expected growth is 180 or 150.
    const Case cases[] = {{"", 30}, {"45/100", 30}, {"0", 0}, {"0/100", 0}};
    for (const Case& c : cases) {
        // The results are rewritten for each case so that only pr1 differs, and the page is drawn
        // again in the same world.
        w.writeResults({{"parazit", {{"pr1", c.pr1}, {"n_paraz", "Антипаразит"}}}});
        w.pages().naznach(5);
        // Two groups of lines: 2 + 1 diagnoses and 2 group lines, 30 pixels each.
        EXPECT_EQ(w.output("nazn1").height(), w.templ("nazn1").height() + 150 + c.parasiteGrowth)
            << c.pr1.toStdString();
    }
    // With komp_str emptied, company 5 has no row, and naznach must throw rather than draw.
    w.central().run("delete from komp_str");
    EXPECT_ANY_THROW(w.pages().naznach(5)) << "a company text without a company row";
}

// Shared set-up of the Dnona and life4 tests. Dnona keeps only group 1 (0.8 and 0.72), whose two
// base_di2 rows carry a three-line and a one-line male wording. life4 keeps groups 1, 2 and 3,
// because 0.63 falls below 0.64.
void groupLayout(PageWorld& w)
{
    w.addRow(Row{.layout = "life4", .kind = 3, .order = 1, .x = 60, .y = 200, .width = 900});
    w.addRow(Row{.layout = "life4", .kind = 5, .order = 2, .x = 900, .y = 300});
    w.central().run("insert into base_di2 (gr_dn, name_m, name_w, name_22) values "
                    "(1, 'муж 1\nмуж 2\nмуж 3', 'жен 1', 'три\nстроки\nздесь'), (1, 'муж', 'жен', 'одна'), "
                    "(2, 'вторая группа', 'вторая группа', 'вторая'), (3, 'третья', 'третья', 'третья')");
    // M = 0.8: Dnona takes gr_dn of rows >= 0.72, life4 gr_life4 of rows >= 0.64.
    w.addDiagnosis(1, "А", 0.8, "д", "п", 1, 1);
    w.addDiagnosis(1, "А", 0.72, "д", "п", 1, 2);
    w.addDiagnosis(2, "Б", 0.7, "д", "п", 2, 3);
    w.addDiagnosis(2, "Б", 0.64, "д", "п", 3, 3);
    w.addDiagnosis(2, "Б", 0.63, "д", "п", 3, 9);
    // The thresholds 0.72 and 0.64 equal 0.9 × 0.8 and 0.8 × 0.8 of this weight.
    w.pages().setLargestRuleWeight(0.8);
}

TEST(ProductPages, DnonaThresholdSexAndGrowth)
{
    struct Case {
        int sex;
        int growth;
    };
    // Male: 20 (n = 1 at the start) + 60 (after the three-line wording); female: 20 + 20.
    const Case cases[] = {{1, 80}, {0, 40}};
    PageWorld w;
    groupLayout(w);
    for (const Case& c : cases) {
        // One world serves both cases and the height is checked against the template, so a second
        // Dnona call must not keep the growth of the first.
        w.pages().setPatientSex(c.sex);
        w.pages().Dnona();
        EXPECT_EQ(w.output("nazn1").height(), w.templ("life4").height() + c.growth) << c.sex;
    }
}

TEST(ProductPages, Life4ThresholdAndFixedGrowth)
{
    PageWorld w;
    groupLayout(w);
    w.pages().life4();
    // Groups 1, 2 and 3 (0.64 included): 2 + 1 + 1 wordings, 25 pixels each.
    EXPECT_EQ(w.output("nazn1").height(), w.templ("life4").height() + 100);
}

TEST(ProductPages, GroupPagesListTheGroupsFromTheirThresholdOn)
{
    struct Case {
        // A pointer to member lets one table drive both generators over the same world and rows.
        void (ResultPages::*generator)();
        int sex;
        QStringList rows;
    };
    // The largest weight 0.8: Dnona lists the groups of weights from 0.72 on, one 20-pixel
    // step each, in the wording for the patient's sex; life4 those from 0.64 on, 25 pixels each.
    const Case cases[] = {
        {&ResultPages::Dnona, 1, {"60,200 900/0 Arial 12 0 | муж 1", "60,220 900/0 Arial 12 0 | муж 2"}},
        {&ResultPages::Dnona, 0, {"60,200 900/0 Arial 12 0 | жен 1", "60,220 900/0 Arial 12 0 | жен 2"}},
        {&ResultPages::life4,
         1,
         {"60,200 900/0 Arial 12 0 | все 1", "60,225 900/0 Arial 12 0 | все 2", "60,250 900/0 Arial 12 0 | все 3",
          "60,275 900/0 Arial 12 0 | все 4"}},
    };
    PageWorld w;
    w.addRow(Row{.layout = "life4", .kind = 3, .order = 1, .x = 60, .y = 200, .width = 900});
    const double weights[] = {0.8, 0.72, 0.7, 0.64, 0.63};
    for (int g = 1; g <= 5; ++g) {
        w.central().run(QStringLiteral("insert into base_di2 (gr_dn, name_m, name_w, name_22) values "
                                       "(%1, 'муж %1', 'жен %1', 'все %1')")
                            .arg(g));
        // Group g gets the g-th weight and both group numbers g. So group 5 (0.63) lies below both
        // thresholds, and group 3 (0.7) lies below only the Dnona one.
        w.addDiagnosis(1, "Группа", weights[g - 1], "д", "п", g, g);
    }
    w.pages().setLargestRuleWeight(0.8);
    for (const Case& c : cases) {
        w.pages().setPatientSex(c.sex);
        (w.pages().*c.generator)();
        EXPECT_EQ(textRows(w.drawn("nazn1")), c.rows) << c.sex;
    }
}

} // namespace
