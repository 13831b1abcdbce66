// The text-only pages poz1, poz2 and recom.
#include "PageWorld.h"

#include <gtest/gtest.h>

namespace {

using Row = PageWorld::Row;

TEST(TextPages, OnlyTextItemsWithTextDraw)
{
    PageWorld w;
    w.addRow(Row{.nam = "pozv1", .grup1 = 3, .kat = "pozvon", .nval = "st1", .with = 500});
    w.addRow(Row{.nam = "pozv1", .grup1 = 0, .kat = "pozvon", .nval = "st9", .with = 500});
    w.addRow(Row{.nam = "pozv1", .grup1 = 0, .kat = "nosuchsection", .nval = "x", .with = 500});
    w.addRow(Row{.nam = "pozv2", .grup1 = 0, .kat = "pozvon", .nval = "st1", .with = 500, .c = 1});
    w.writeResults({{"pozvon", {{"st1", "Шейный отдел"}}}});
    w.pages().pozvonok();
    EXPECT_EQ(w.output("poz1"), w.templ("poz1")) << "a grup1 3 row and missing keys draw nothing";
    EXPECT_NE(w.output("poz2"), w.templ("poz2"));
    EXPECT_EQ(textRows(w.drawn("poz1")), (QStringList{"100,200 500/0 Arial 12 0 | ", "100,200 500/0 Arial 12 0 | "}));
    EXPECT_EQ(textRows(w.drawn("poz2")), QStringList{"100,200 500/1 Arial 12 0 | Шейный отдел"});
    EXPECT_FALSE(w.produced("recom"));
}

TEST(TextPages, SpecialistsPageWithoutRecommendationsKeepsItsLanguageTexts)
{
    PageWorld w;
    w.writeLang({{"lex25", "Для специалистов"}});
    w.addRow(Row{.nam = "recom2", .grup1 = 0, .grup2 = 1, .kat = "lang", .nval = "lex25"});
    w.addRow(Row{.nam = "recom2", .grup1 = 0, .grup2 = 2, .kat = "recom", .nval = "a1", .ey = 400, .with = 300});
    w.pages().recom2();
    const QImage page = w.output("recom");
    EXPECT_NE(page, w.templ("recom2"));
    EXPECT_EQ(page.copy(0, 380, page.width(), 100), w.templ("recom2").copy(0, 380, page.width(), 100));
    w.addRow(Row{.nam = "recom2", .grup1 = 0, .grup2 = 3, .kat = "dan", .nval = "name"});
    EXPECT_ANY_THROW(w.pages().recom2());
}

} // namespace

namespace {

TEST(TextPages, UnreachableCentralServerEndsTheGenerator)
{
    PageWorld w;
    db::RemoteParams params = w.central().params();
    params.port = 1;
    w.data().setCentralParams(params);
    EXPECT_THROW(w.pages().pozvonok(), db::Error);
    EXPECT_FALSE(w.produced("poz1"));
}

} // namespace
