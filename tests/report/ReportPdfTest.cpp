/*
 * Checks how a result folder becomes a report and a PDF. ReportDocument::fromFolder reads a
 * folder's bitmaps and its date.ini and orders the pages by the plan, with titles from
 * ReportTexts. sheetcuts::slices splits a tall page into sheet-high bands, and report_pdf::write
 * puts one slice on each sheet and returns the sheet count. The later tests run the tool's report
 * command on a stored test and on bad input. They read the PDFs back with the poppler utilities,
 * through the report_test helpers pdfInfo and poppler.
 */
#include "station/report/ReportPdf.h"
#include "ReportCheck.h"
#include "TestApplication.h"
#include "TestFolder.h"
#include "ToolStation.h"
#include "common/IniDocument.h"
#include "common/ZipArchive.h"
#include "station/report/ReportSheets.h"
#include "station/report/SheetCuts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report_test;

namespace {

// Loads the texts shipped in the station's directory for a language, Russian unless another is
// asked for. The page titles and messages the tests expect come from these texts.
ReportTexts shippedTexts(const QString& lang = QStringLiteral("ru"))
{
    return ReportTexts::load(QStringLiteral(ZENTOR_STATION_DIR), lang);
}

// ASSERT_TRUE inside a void helper leaves only this helper on failure, not the calling test. The
// message names the path that failed.
void writeBitmap(const QString& path, const QImage& image) { ASSERT_TRUE(image.save(path, "BMP")) << qPrintable(path); }

} // namespace

TEST(ReportDocument, PagesInPlanOrderWithTitlesAndTheTestsPeople)
{
    TestApplication app;
    QTemporaryDir td;
    QImage small(40, 60, QImage::Format_RGB32);
    small.fill(Qt::white);
    // The seven bitmaps are one white image written in an order unlike the plan's, so the page
    // order checked below can come only from the plan.
    for (const char* name : {"recom", "nazn1", "lex2", "zzz", "lex1", "rec1", "poz1"})
        writeBitmap(QDir(td.path()).filePath(QStringLiteral("%1.bmp").arg(QLatin1String(name))), small);
    QFile results(QDir(td.path()).filePath("date.ini"));
    ASSERT_TRUE(results.open(QIODevice::WriteOnly));
    // The patient name holds a slash, a colon and quotes, so the file name made from it must
    // replace them.
    results.write(QStringLiteral("[osn]\nfio=Ким/Анна: \"тест\"\nfiop=Петрова Е.В.\n").toUtf8());
    results.flush();
    // The file's modification time is taken as the time of the test. The title shows it day first
    // and the file name year first, both to the minute, so the seconds set here appear in neither.
    results.setFileTime(QDateTime(QDate(2024, 12, 10), QTime(9, 5, 7)), QFileDevice::FileModificationTime);
    results.close();

    const ReportTexts texts = shippedTexts("en");
    const ReportDocument document = ReportDocument::fromFolder(td.path(), texts);
    QStringList names, titles;
    for (const ReportDocument::Page& page : document.pages()) {
        names << page.name;
        titles << page.title;
    }
    // A bitmap the plan does not know follows the plan's pages under its own name.
    EXPECT_EQ(names, QStringList({"lex1", "lex2", "poz1", "rec1", "nazn1", "recom", "zzz"}));
    // The first plan page takes its title from the English texts, while the page the plan does not
    // know keeps its bitmap name as its title.
    EXPECT_EQ(titles.first(), "Measurements and indicators");
    EXPECT_EQ(titles.last(), "zzz");
    EXPECT_EQ(document.patient(), "Ким/Анна: \"тест\"");
    EXPECT_EQ(document.operatorName(), "Петрова Е.В.");
    EXPECT_EQ(document.title(), "Ким/Анна: \"тест\", 10.12.2024 09:05");
    // Traced: the slash, the colon and each quote of the name become an underscore, and the space
    // stays, followed by the date and the hour and minute joined by a dash.
    EXPECT_EQ(document.fileName(), "Ким_Анна_ _тест_ 2024-12-10 09-05.pdf");
}

TEST(SheetCuts, TallPageIsCutBetweenTextLinesAndNeverThroughTheChart)
{
    TestApplication app;
    // rowsPerSheet gives how many rows of a 1654-pixel-wide bitmap fit one sheet. tallListPage
    // draws a page of text lines and a chart that needs more than two sheets.
    const int perSheet = ReportSheets::rowsPerSheet(1654);
    const QImage page = tallListPage(perSheet);
    // inkBands groups the inked rows into bands, and splitsBand tells whether a row lies inside
    // one of them.
    const auto bands = inkBands(page);
    // The page shows the fault a plain cut would make.
    ASSERT_TRUE(splitsBand(bands, perSheet));
    ASSERT_TRUE(splitsBand(bands, 2 * perSheet));

    // The slices must cover the page without gap or overlap: the first starts at 0, the last ends
    // at the page height, and each starts where the one before ended.
    const QList<sheetcuts::Slice> slices = sheetcuts::slices(page, perSheet);
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices.first().top, 0);
    EXPECT_EQ(slices.last().bottom, page.height());
    for (int s = 0; s < slices.size(); ++s) {
        EXPECT_LE(slices[s].bottom - slices[s].top, perSheet);
        if (s == 0)
            continue;
        EXPECT_EQ(slices[s].top, slices[s - 1].bottom);
        EXPECT_FALSE(splitsBand(bands, slices[s].top)) << slices[s].top;
        // Little of the sheet is given away: at most a line and the chart.
        EXPECT_GT(slices[s - 1].bottom - slices[s - 1].top, perSheet - 500);
    }

    // A page that fits one sheet stays whole, and so does one that grew by blank rows only;
    // a page with nothing to cut between is cut at the sheet's end.
    const QImage fits = page.copy(0, 0, 1654, perSheet - 8);
    // A page eight rows shorter than a sheet comes back as a single slice over all its rows.
    EXPECT_EQ(sheetcuts::slices(fits, perSheet), QList<sheetcuts::Slice>({{0, perSheet - 8}}));
    QImage grown(1654, perSheet + 900, QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter(&grown).drawImage(0, 0, fits);
    // Here the rows past perSheet - 8 are blank, and the single slice ends at perSheet, not at the
    // page's height of perSheet + 900, so the blank rows get no sheet.
    EXPECT_EQ(sheetcuts::slices(grown, perSheet), QList<sheetcuts::Slice>({{0, perSheet}}));
    QImage solid(1654, perSheet + 100, QImage::Format_RGB32);
    solid.fill(Qt::white);
    // The rectangle's sides put ink on every row, so no blank row is left to cut on: the cut falls
    // exactly at perSheet, and the last 100 rows make a second slice.
    QPainter(&solid).drawRect(10, 0, 1600, perSheet + 99);
    EXPECT_EQ(sheetcuts::slices(solid, perSheet), QList<sheetcuts::Slice>({{0, perSheet}, {perSheet, perSheet + 100}}));
}

// The PDF holds the page's rows sheet by sheet, pixel for pixel: lossless, at the bitmap's
// resolution, cut where the layout cuts.
TEST(ReportPdf, TallPageContinuesOnTheNextSheetAtFullResolution)
{
    TestApplication app;
    QTemporaryDir td;
    const QImage page = tallListPage(ReportSheets::rowsPerSheet(1654));
    writeBitmap(QDir(td.path()).filePath("rec1.bmp"), page);
    const ReportTexts texts = shippedTexts();
    const ReportDocument document = ReportDocument::fromFolder(td.path(), texts);
    const QString pdf = QDir(td.path()).filePath("out.pdf");
    // write returns the number of sheets: here 3, one for each slice of the tall page.
    EXPECT_EQ(report_pdf::write(document, texts, pdf), 3);

    // pdfimages writes the sheets' images as slice-000.png, slice-001.png and so on, in sheet
    // order, which the loop below reads back.
    poppler("pdfimages", {"-png", pdf, QDir(td.path()).filePath("slice")});
    QImage stacked(page.width(), page.height(), QImage::Format_RGB32);
    QPainter painter(&stacked);
    int y = 0;
    const QList<sheetcuts::Slice> slices = sheetcuts::slices(page, ReportSheets::rowsPerSheet(1654));
    // Each extracted image must start at its slice's top row and be as wide as the page. Stacked,
    // the images rebuild the page, proving the PDF keeps every row unscaled.
    for (int s = 0; s < 3; ++s) {
        const QImage slice(QDir(td.path()).filePath(QStringLiteral("slice-%1.png").arg(s, 3, 10, QLatin1Char('0'))));
        ASSERT_FALSE(slice.isNull()) << s;
        EXPECT_EQ(slice.width(), page.width());
        EXPECT_EQ(y, slices[s].top);
        painter.drawImage(0, y, slice);
        y += slice.height();
    }
    painter.end();
    EXPECT_EQ(y, page.height());
    // The page is converted to the format the stacked image is drawn in, so the comparison is of
    // pixels.
    EXPECT_TRUE(stacked == page.convertToFormat(QImage::Format_RGB32));
    // Spaces are removed, so "1 / 3" and "1/3" both match whatever spacing pdftotext gives the
    // sheet numbers.
    const QString text = poppler("pdftotext", {"-layout", pdf, "-"});
    for (const char* number : {"1/3", "2/3", "3/3"})
        EXPECT_TRUE(text.simplified().remove(' ').contains(QLatin1String(number))) << number;
}

// A stored primary test of the demo, made by the tool, and its PDF read back.
TEST(StoredTestReport, PdfOfAPrimaryTestInPlanOrderWithNumbersTitleAndAuthor)
{
    // setUp must succeed before the tool can run a test on the station.
    ToolStation station;
    const ToolStation::Run set = station.setUp();
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    // The tool records a new primary test for a new patient. out[0] is the archive's name in the
    // station folder, and out[1] is the history number reported from below.
    const ToolStation::Run run = station.tool(station.runArgs(
        {"--new-patient", "Орлова Вера", "--birth", "05.03.1980", "--sex", "0", "--company", "1", "--kind", "1"}));
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QString archive = station.folder.file(run.out[0]);
    QString error;
    // The operator name stored in the archive's date.ini is what the PDF's Author field must show.
    ASSERT_TRUE(zip::extractOne(archive, "date.ini", station.elsewhere.path(), &error)) << qPrintable(error);
    const IniDocument results = IniDocument::load(QDir(station.elsewhere.path()).filePath("date.ini"));
    const QString operatorName = results.readString("osn", "fiop", QString());
    ASSERT_FALSE(operatorName.isEmpty());

    const QString byHistory = station.folder.file("by history.pdf");
    const QString byArchive = station.folder.file("by archive.pdf");
    QStringList sheetCounts;
    // The same test is reported once by history number and once by archive. Each run prints two
    // lines, the PDF path and the sheet count, and the two counts must agree.
    for (const auto& [args, pdf] : {std::pair{QStringList{"--history", run.out[1]}, byHistory},
                                    std::pair{QStringList{"--archive", archive}, byArchive}}) {
        const ToolStation::Run report = station.tool(QStringList{"report"} + args + QStringList{"--pdf", pdf});
        ASSERT_EQ(report.exitCode, 0) << qPrintable(report.err);
        ASSERT_EQ(report.out.size(), 2);
        EXPECT_EQ(report.out[0], pdf);
        sheetCounts << report.out[1];
    }
    EXPECT_EQ(sheetCounts[0], sheetCounts[1]);
    const int sheetCount = sheetCounts[0].toInt();
    // At least seven sheets, since each of the seven plan pages takes one sheet or more.
    EXPECT_GE(sheetCount, 7);

    const QStringList plan = {"lex1", "lex2", "poz1", "poz2", "rec1", "rec2", "nazn1"};
    const ReportTexts texts = shippedTexts();
    for (const QString& pdf : {byHistory, byArchive}) {
        SCOPED_TRACE(qPrintable(pdf));
        EXPECT_EQ(pdfInfo(pdf, "Pages"), QString::number(sheetCount));
        EXPECT_EQ(pdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
        EXPECT_TRUE(pdfInfo(pdf, "Title").startsWith("Орлова Вера, ")) << qPrintable(pdfInfo(pdf, "Title"));
        EXPECT_EQ(pdfInfo(pdf, "Author"), operatorName);
        // Every font is embedded.
        const QStringList fonts = poppler("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(fonts.isEmpty());
        for (const QString& font : fonts) {
            const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
            EXPECT_EQ(columns.value(columns.size() - 5), "yes") << qPrintable(font);
        }
        // The sheets follow the plan, every page on one sheet or more, each sheet numbered
        // "n / N" and titled with its page.
        const QStringList sheets = poppler("pdftotext", {"-layout", pdf, "-"}).split('\f', Qt::SkipEmptyParts);
        ASSERT_EQ(sheets.size(), sheetCount);
        int page = 0;
        // The page index moves on only when a sheet lacks the current page's title. A page spread
        // over several sheets keeps its index, and a page missing from the PDF fails the check
        // after the increment. Each sheet's text must end with its number out of the total.
        for (int i = 0; i < sheetCount; ++i) {
            const QString footer = sheets[i].simplified();
            if (!footer.contains(texts.pageTitle(plan[page])))
                ++page;
            ASSERT_LT(page, plan.size());
            EXPECT_TRUE(footer.contains(texts.pageTitle(plan[page]))) << qPrintable(footer);
            const QRegularExpressionMatch number = QRegularExpression("(\\d+) ?/ ?(\\d+)$").match(footer);
            EXPECT_EQ(number.captured(1).toInt(), i + 1) << qPrintable(footer);
            EXPECT_EQ(number.captured(2).toInt(), sheetCount);
        }
        // Ending on the last plan page shows that every plan page appeared in order.
        EXPECT_EQ(page, plan.size() - 1);
        // The pages at the bitmaps' own resolution, losslessly.
        const QStringList images = poppler("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        // One image per sheet: each sheet holds exactly one slice.
        ASSERT_EQ(images.size(), sheetCount);
        for (const QString& image : images) {
            const QStringList columns = image.split(' ', Qt::SkipEmptyParts);
            EXPECT_EQ(columns.value(3), "1654");
            EXPECT_EQ(columns.value(8), "image") << qPrintable(image);
        }
    }
    QFile::copy(byArchive, "/tmp/rep/demo.pdf");
}

// Bad input gets one message naming the file, exit code 1 and no PDF, nor any part of one.
TEST(StoredTestReport, RefusalsLeaveNoFile)
{
    ToolStation station;
    const TestFolder& folder = station.folder;
    // Bad inputs are built here: a file that is no zip, an archive with only date.ini, and a good
    // archive. A copy of the good archive stands where a folder is needed, so a path below it
    // cannot be made. keep.txt marks what out must still hold after each refusal.
    folder.write("arh/garbage.zip", "this is not an archive");
    folder.write("TD/date.ini", "[osn]\nfio=Орлова Вера\n");
    QString error;
    ASSERT_TRUE(zip::create(folder.file("arh/no pages.zip"), {folder.file("TD/date.ini")}, &error));
    QImage page(100, 140, QImage::Format_RGB32);
    page.fill(Qt::white);
    writeBitmap(folder.file("TD/lex1.bmp"), page);
    ASSERT_TRUE(
        zip::create(folder.file("arh/good.zip"), {folder.file("TD/lex1.bmp"), folder.file("TD/date.ini")}, &error));
    QFile::copy(folder.file("arh/good.zip"), folder.file("arh/not a folder"));
    folder.write("out/keep.txt", "x");

    struct Case {
        const char* name;
        QStringList args;
        QString pdf;
        QString message;
    };
    const QString out = folder.file("out/report.pdf");
    // Each case gives the tool's arguments, the PDF path asked for and the message expected after
    // the tool's prefix.
    const Case cases[] = {
        {"missing archive",
         {"--archive", folder.file("arh/none.zip")},
         out,
         "Архив результатов не найден: " + folder.file("arh/none.zip")},
        {"unreadable archive",
         {"--archive", folder.file("arh/garbage.zip")},
         out,
         "Архив результатов не читается: " + folder.file("arh/garbage.zip")},
        {"archive without pages",
         {"--archive", folder.file("arh/no pages.zip")},
         out,
         "В результате нет страниц: " + folder.file("arh/no pages.zip")},
        {"history without the test", {"--history", "999"}, out, "the history holds no test 999"},
        {"output folder missing",
         {"--archive", folder.file("arh/good.zip")},
         folder.file("none/report.pdf"),
         "Не удаётся записать файл: " + folder.file("none/report.pdf")},
        {"output below a file",
         {"--archive", folder.file("arh/good.zip")},
         folder.file("arh/not a folder/r.pdf"),
         "Не удаётся записать файл: " + folder.file("arh/not a folder/r.pdf")},
    };
    // Every refusal must exit with 1, print nothing on stdout and give exactly one prefixed
    // message. The PDF must not exist, and out must hold only keep.txt; listing hidden entries
    // catches a left-over temporary file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolStation::Run report = station.tool(QStringList{"report"} + c.args + QStringList{"--pdf", c.pdf});
        EXPECT_EQ(report.exitCode, 1);
        EXPECT_TRUE(report.out.isEmpty());
        EXPECT_TRUE(report.err.contains("zentor-cli: " + c.message)) << qPrintable(report.err);
        EXPECT_EQ(report.err.count("zentor-cli:"), 1);
        EXPECT_FALSE(QFileInfo::exists(c.pdf));
        EXPECT_EQ(QDir(folder.file("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"keep.txt"}));
    }
    // The same archive makes its PDF where the folder exists.
    const ToolStation::Run good = station.tool({"report", "--archive", folder.file("arh/good.zip"), "--pdf", out});
    EXPECT_EQ(good.exitCode, 0) << qPrintable(good.err);
    EXPECT_EQ(pdfInfo(out, "Pages"), "1");
}
