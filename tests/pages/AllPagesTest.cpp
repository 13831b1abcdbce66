// Whole runs of the page generators on a complete layout: every page a standard image tool
// reads, at its template's width. With ZENTOR_KEEP_PAGES set, the pages are also kept as PNG
// files in <build>/pages-sample/ for looking at.
#include "PageWorld.h"
#include "SampleRun.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

void checkPages(PageWorld& w, const QStringList& pages, const QString& label)
{
    // ZENTOR_BUILD_DIR is joined to the literal at compile time. keep stays empty unless the
    // variable is set, which turns saving off.
    const QString keep =
        qEnvironmentVariableIsSet("ZENTOR_KEEP_PAGES") ? QStringLiteral(ZENTOR_BUILD_DIR "/pages-sample") : QString();
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    for (const QString& page : pages) {
        const QString file = w.folder().file("TD/" + page + ".bmp");
        QProcess identify;
        // This is ImageMagick's identify. "%m %w" prints the format and width, for example "BMP3
        // 1654", which the startsWith check below accepts.
        identify.start("identify", {"-format", "%m %w", file});
        // waitForFinished returns false if the tool does not finish within 60 s or cannot start.
        ASSERT_TRUE(identify.waitForFinished(60000));
        EXPECT_EQ(identify.exitCode(), 0) << page.toStdString();
        // The width identify reads from the file must equal the width of the image PageWorld
        // reports for that page.
        const int width = w.output(page).width();
        const QStringList seen = QString::fromUtf8(identify.readAllStandardOutput()).trimmed().split(' ');
        ASSERT_EQ(seen.size(), 2) << page.toStdString();
        EXPECT_TRUE(seen[0].startsWith("BMP")) << page.toStdString();
        EXPECT_EQ(seen[1], QString::number(width)) << page.toStdString();
        if (!keep.isEmpty())
            w.output(page).save(keep + "/" + label + "-" + page + ".png");
    }
}

TEST(AllPages, PrimaryTestWithTheSpecialistsPage)
{
    PageWorld w;
    mergeLang(w);
    w.central().runFile(ZENTOR_SOURCE_DIR "/tests/pages/sample_layout.sql");
    w.writeResults(sampleResults(0));
    sampleTables(w);
    w.pages().drawAll(1, 5, true);
    const QStringList pages = {"lex1", "lex2", "poz1", "poz2", "rec1", "rec2", "nazn1", "recom"};
    checkPages(w, pages, "primary");
    const QStringList templates = {"lex1", "lex2", "poz1", "poz2", "rec1", "rec2", "nazn1", "recom2"};
    // Pages and templates are paired by index. Each page keeps its own template's name except
    // recom, which is measured against recom2.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(w.output(pages[i]).width(), w.templ(templates[i]).width());
    // TD must hold exactly these eight files, with nothing left over from other pages.
    EXPECT_EQ(QDir(w.folder().file("TD")).entryList(QDir::Files).size(), pages.size());
}

TEST(AllPages, RepeatTestAndTheCompanyPages)
{
    PageWorld w;
    mergeLang(w);
    w.central().runFile(ZENTOR_SOURCE_DIR "/tests/pages/sample_layout.sql");
    // Two result sets are written: sampleResults(3) into base/sdate.ini and sampleResults(0) into
    // the default results file.
    w.writeResults(sampleResults(3), "base/sdate.ini");
    w.writeResults(sampleResults(0));
    sampleTables(w);
    w.pages().drawAll(2, 34, false);
    checkPages(w, {"slex", "snazn"}, "repeat");
    // This drawAll call does not make nazn1. The company generators below each write it, and it is
    // checked after every call.
    EXPECT_FALSE(w.produced("nazn1"));
    w.pages().delt_treyd();
    checkPages(w, {"nazn1"}, "delta");
    w.pages().setPatientSex(1);
    w.pages().Dnona();
    checkPages(w, {"nazn1"}, "dnona");
    w.pages().life4();
    checkPages(w, {"nazn1"}, "life4");
    w.pages().cent_region();
    checkPages(w, {"nazn1"}, "centr");
    // A second drawAll with 20 in place of 34 still produces slex.
    w.pages().drawAll(2, 20, false);
    EXPECT_TRUE(w.produced("slex"));
}

TEST(AllPages, DemoLayoutsOfEveryPage)
{
    // No sample_layout.sql is run here, so every page is drawn from the layouts the world starts
    // with.
    PageWorld w(true);
    mergeLang(w);
    w.writeResults(sampleResults(3), "base/sdate.ini");
    w.writeResults(sampleResults(0));
    sampleTables(w);
    w.pages().drawAll(1, 1, true);
    checkPages(w, {"lex1", "lex2", "poz1", "poz2", "rec1", "rec2", "nazn1", "recom"}, "demo");
    w.pages().drawAll(2, 2, false);
    checkPages(w, {"slex", "snazn"}, "demo");
    // Each generator is paired with its label. Every call rewrites nazn1, which is checked and,
    // when kept, saved under that label.
    const std::pair<void (ResultPages::*)(), const char*> companyPages[] = {{&ResultPages::Dnona, "demo-dnona"},
                                                                            {&ResultPages::life4, "demo-life4"},
                                                                            {&ResultPages::cent_region, "demo-centr"},
                                                                            {&ResultPages::delt_treyd, "demo-delta"}};
    for (const auto& [generator, label] : companyPages) {
        (w.pages().*generator)();
        checkPages(w, {"nazn1"}, label);
    }
}

} // namespace
