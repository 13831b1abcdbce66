// The text-only pages poz1, poz2 and recom.
#include "PageWorld.h"

#include <gtest/gtest.h>

namespace {

using Row = PageWorld::Row;

// Only the two kind 0 rows on pozv1 are drawn, and both with empty text: one key is absent from
// the results and one section is absent entirely. The image still equals the template. The pozv2
// row finds st1 and draws its text. spinePages does not produce recom.
TEST(TextPages, OnlyTextItemsWithTextDraw)
{
    PageWorld w;
    w.addRow(Row{.layout = "pozv1", .kind = 3, .source = "pozvon", .key = "st1", .width = 500});
    w.addRow(Row{.layout = "pozv1", .kind = 0, .source = "pozvon", .key = "st9", .width = 500});
    w.addRow(Row{.layout = "pozv1", .kind = 0, .source = "nosuchsection", .key = "x", .width = 500});
    w.addRow(Row{.layout = "pozv2", .kind = 0, .source = "pozvon", .key = "st1", .width = 500, .alignment = 1});
    w.writeResults({{"pozvon", {{"st1", "Шейный отдел"}}}});
    w.pages().spinePages();
    EXPECT_EQ(w.output("poz1"), w.templ("poz1")) << "a grup1 3 row and missing keys draw nothing";
    EXPECT_NE(w.output("poz2"), w.templ("poz2"));
    // The number after the slash follows the row's alignment: 0 here, and 1 for the pozv2 row
    // below.
    EXPECT_EQ(textRows(w.drawn("poz1")), (QStringList{"100,200 500/0 Arial 12 0 | ", "100,200 500/0 Arial 12 0 | "}));
    EXPECT_EQ(textRows(w.drawn("poz2")), QStringList{"100,200 500/1 Arial 12 0 | Шейный отдел"});
    EXPECT_FALSE(w.produced("recom"));
}

TEST(TextPages, SpecialistsPageWithoutRecommendationsKeepsItsLanguageTexts)
{
    PageWorld w;
    w.writeLang({{"lex25", "Для специалистов"}});
    w.addRow(Row{.layout = "recom2", .kind = 0, .order = 1, .source = "lang", .key = "lex25"});
    w.addRow(Row{.layout = "recom2", .kind = 0, .order = 2, .source = "recom", .key = "a1", .y = 400, .width = 300});
    w.pages().recom2();
    const QImage page = w.output("recom");
    EXPECT_NE(page, w.templ("recom2"));
    // The recom row sits at y 400. With no recommendations written, the band from y 380 to 480
    // stays as in the template, while the lang text changes the page elsewhere.
    EXPECT_EQ(page.copy(0, 380, page.width(), 100), w.templ("recom2").copy(0, 380, page.width(), 100));
    w.addRow(Row{.layout = "recom2", .kind = 0, .order = 3, .source = "dan", .key = "name"});
    // Adding a row whose source is dan makes recom2 throw.
    EXPECT_ANY_THROW(w.pages().recom2());
}

} // namespace

namespace {

TEST(TextPages, UnreachableCentralServerEndsTheGenerator)
{
    PageWorld w;
    db::RemoteParams params = w.central().params();
    // Port 1 is not where the central server listens, so spinePages throws db::Error without
    // producing poz1.
    params.port = 1;
    w.data().setCentralParams(params);
    EXPECT_THROW(w.pages().spinePages(), db::Error);
    EXPECT_FALSE(w.produced("poz1"));
}

} // namespace
