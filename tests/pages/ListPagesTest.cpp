// The recommendation lists rec1 and rec2.
#include "PageWorld.h"

#include <gtest/gtest.h>

namespace {

using Row = PageWorld::Row;

void recLayout(PageWorld& w)
{
    w.addRow(Row{.layout = "rec1",
                 .kind = 0,
                 .order = 1,
                 .source = "lang",
                 .key = "rec_title",
                 .x = 60,
                 .y = 160,
                 .width = 600});
    w.addRow(Row{.layout = "rec1", .kind = 3, .order = 2, .x = 60, .y = 200, .width = 500, .fontSize = 10});
    w.addRow(Row{.layout = "rec2", .kind = 3, .order = 1, .key = "vit", .x = 60, .y = 200, .fontSize = 10});
    w.addRow(Row{.layout = "rec2", .kind = 3, .order = 2, .key = "min", .x = 60, .y = 600, .fontSize = 10});
}

void addVitamin(PageWorld& w, const QString& name, const QString& description, double val1)
{
    w.local(QStringLiteral(
                "insert into vitamin (name_k, opisanie, pitanie, pr_gr, val1) values ('%1', '%2', 'Пища', '%1', %3)")
                .arg(name, description)
                .arg(val1));
}

TEST(ListPages, LineCountsCarryOverFromRec1ToRec2)
{
    PageWorld w;
    recLayout(w);
    w.writeLang({{"rec_title", "Рекомендации"}});
    // Above the average 0.45: a row of 3 lines, then one of 2; the row at the average and the
    // one below it are not listed.
    w.addDiagnosis(1, "Г1", 0.7, "один\nдва\nтри");
    w.addDiagnosis(2, "Г2", 0.6, "один\nдва");
    w.addDiagnosis(3, "Г3", 0.45);
    w.addDiagnosis(4, "Г4", 0.05);
    addVitamin(w, "C", "Одна строка", 0.2);
    addVitamin(w, "D", "Строка", 0.2);
    addVitamin(w, "E", "Не выбран", 1);

    w.pages().recom();

    // rec1: the first row grows nothing (s = 0), the second grows 24 x 3.
    EXPECT_EQ(w.output("rec1").height(), w.templ("rec1").height() + 72);
    // rec2: the first vitamin grows 18 x 2 (the last rec1 row), the second 18 x 1.
    EXPECT_EQ(w.output("rec2").height(), w.templ("rec2").height() + 36 + 18);
    EXPECT_EQ(w.output("rec2").width(), w.templ("rec2").width());
    // Each row starts below the tallest column of the row before it.
    EXPECT_EQ(textRows(w.drawn("rec1")),
              (QStringList{"60,160 600/0 Arial 12 0 | Рекомендации", "60,200 500/0 Arial 10 0 | 70%",
                           "120,200 500/0 Arial 10 0 | один\nдва\nтри эм.",
                           "700,200 500/0 Arial 10 0 | один\nдва\nтри утв.", "60,272 500/0 Arial 10 0 | 60%",
                           "120,272 500/0 Arial 10 0 | один\nдва эм.", "700,272 500/0 Arial 10 0 | один\nдва утв."}));
    EXPECT_EQ(w.drawn("rec1").rules, (std::vector<int>{272, 320}));
    EXPECT_EQ(textRows(w.drawn("rec2")),
              (QStringList{"60,200 100/1 Arial 10 0 | C", "160,200 450/0 Arial 10 0 | Одна строка",
                           "700,200 550/0 Arial 10 0 | Пища", "60,218 100/1 Arial 10 0 | D",
                           "160,218 450/0 Arial 10 0 | Строка", "700,218 550/0 Arial 10 0 | Пища"}));
    // The vitamin block's rules, then the mineral block's opening rule a row and 10 pixels on.
    EXPECT_EQ(w.drawn("rec2").rules, (std::vector<int>{200, 218, 236, 664}));
}

TEST(ListPages, EmptyDiagnosisTableGivesAnEmptyList)
{
    PageWorld w;
    recLayout(w);
    w.pages().recom();
    EXPECT_EQ(w.output("rec1").height(), w.templ("rec1").height());
    EXPECT_EQ(w.output("rec2").height(), w.templ("rec2").height());
}

TEST(ListPages, CompanyTextOnRecommendationPagesFails)
{
    PageWorld w;
    w.addRow(Row{.layout = "rec1", .kind = 0, .source = "dan", .key = "name"});
    EXPECT_ANY_THROW(w.pages().recom());
    EXPECT_FALSE(w.produced("rec1"));
}

} // namespace
