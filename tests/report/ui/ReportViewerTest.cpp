/*
 * Checks ReportViewer, the window that shows a report document. It holds a page list with titles
 * and thumbnails, and a PageStack in a scroll area with fit-width, fit-page and 100 % zoom. It
 * also covers dragging, captions from the language file, opening the result folder, saving a PDF
 * and printing. The fixture writes a primary test's pages into TD and opens the viewer, waiting
 * until all pages have loaded. RecordingDialogs records the messages instead of showing them. The
 * chooseSavePath and choosePrinter hooks stand in for the file and printer dialogs, and
 * desktop::setOpener for the desktop.
 */
#include "station/report/ui/ReportViewer.h"
#include "RecordingDialogs.h"
#include "ReportCheck.h"
#include "TestApplication.h"
#include "common/Desktop.h"
#include "station/report/ReportPdf.h"
#include "station/report/ui/PageStack.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace report_test;

namespace {

// A result folder of a primary test and the viewer on it, its pages loaded.
class ReportViewerTest : public ::testing::Test {
protected:
    // Every test starts from the pages of a primary test written into TD.
    void SetUp() override { ASSERT_TRUE(writePrimaryPages(td())); }
    // Resets the desktop opener, so a test's replacement does not carry into the next test.
    void TearDown() override { desktop::setOpener({}); }

    QString td() const { return QDir(scratch.path()).filePath("TD"); }
    QString file(const QString& name) const { return QDir(scratch.path()).filePath(name); }

    // Waits up to 300000 ms for the pages to load. EXPECT is used because a fatal assertion cannot
    // leave a function that returns a value.
    std::unique_ptr<ReportViewer> open(const QString& lang)
    {
        const ReportTexts texts = ReportTexts::load(ZENTOR_STATION_DIR, lang);
        auto viewer = std::make_unique<ReportViewer>(ReportDocument::fromFolder(td(), texts), texts, dialogs);
        viewer->show();
        EXPECT_TRUE(QTest::qWaitFor([&viewer] { return viewer->allLoaded(); }, 300000));
        return viewer;
    }

    // Finds a child by object name. A missing one is recorded as a failure and comes back null.
    template <typename T>
    static T* child(QWidget& viewer, const char* name)
    {
        T* widget = viewer.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Members are destroyed in reverse order, so dialogs and scratch go before the application
    // object declared first.
    TestApplication app;
    QTemporaryDir scratch;
    RecordingDialogs dialogs;
};

} // namespace

TEST_F(ReportViewerTest, ShowsThePlansPagesWithTitlesThumbnailsAndZoom)
{
    auto viewer = open("ru");
    const ReportTexts texts = ReportTexts::load(ZENTOR_STATION_DIR, "ru");
    EXPECT_TRUE(viewer->windowTitle().contains("Орлова Вера"));
    auto* list = child<QListWidget>(*viewer, "PageList");
    // Seven entries, one for each plan page, in plan order with their titles.
    ASSERT_EQ(list->count(), 7);
    const QStringList plan = {"lex1", "lex2", "poz1", "poz2", "rec1", "rec2", "nazn1"};
    for (int i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(list->item(i)->text(), texts.pageTitle(plan[i]));
        EXPECT_FALSE(list->item(i)->icon().isNull()) << i;
    }
    EXPECT_EQ(child<QLabel>(*viewer, "PageListLabel")->buddy(), list);
    EXPECT_TRUE(child<QLabel>(*viewer, "LoadLabel")->isHidden());
    EXPECT_TRUE(dialogs.shown().empty());

    auto* area = child<QScrollArea>(*viewer, "PageArea");
    auto* stack = child<PageStack>(*viewer, "PageStack");
    const int viewport = area->viewport()->width();
    // Fit width: the pages fill the view's width.
    EXPECT_EQ(viewer->zoomMode(), ReportViewer::Zoom::FitWidth);
    // At fit width, 1654 bitmap pixels times the zoom fill the viewport less one gap on each side,
    // to within a pixel.
    EXPECT_NEAR(viewer->zoomFactor() * 1654, viewport - 2 * PageStack::kGap, 1.0);
    // 100 %: one bitmap pixel on one screen pixel.
    QTest::mouseClick(child<QToolButton>(*viewer, "ActualSizeButton"), Qt::LeftButton);
    EXPECT_EQ(viewer->zoomFactor(), 1.0);
    // At 100 % the stack is the bitmap width plus a gap on each side.
    EXPECT_EQ(stack->width(), 1654 + 2 * PageStack::kGap);
    // Choosing a page in the list scrolls to it.
    list->setCurrentRow(3);
    // Choosing row 3 scrolls so that the page's top sits one gap below the view's top edge.
    EXPECT_EQ(area->verticalScrollBar()->value(), stack->pageTop(3) - PageStack::kGap);
    // Fit page: the whole chosen page in view, from its top to its bottom.
    QTest::mouseClick(child<QToolButton>(*viewer, "FitPageButton"), Qt::LeftButton);
    // Fit page keeps page 3 whole in view: its 1654-pixel width and its 2339-row height, both
    // scaled, lie inside the viewport.
    EXPECT_LE(1654 * viewer->zoomFactor(), area->viewport()->width());
    const int top = stack->pageTop(3) - area->verticalScrollBar()->value();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + 2339 * viewer->zoomFactor(), area->viewport()->height());
    // A fitting zoom follows the window's size.
    QTest::mouseClick(child<QToolButton>(*viewer, "FitWidthButton"), Qt::LeftButton);
    const double before = viewer->zoomFactor();
    // Widening the window by 200 pixels must raise the fit-width zoom.
    viewer->resize(viewer->width() + 200, viewer->height());
    EXPECT_GT(viewer->zoomFactor(), before);
}

// At 100 % a page is larger than the view: dragging it moves the view as far as the hand moved.
TEST_F(ReportViewerTest, DraggingAPageMovesTheView)
{
    auto viewer = open("ru");
    QTest::mouseClick(child<QToolButton>(*viewer, "ActualSizeButton"), Qt::LeftButton);
    auto* area = child<QScrollArea>(*viewer, "PageArea");
    auto* stack = child<PageStack>(*viewer, "PageStack");
    // The view starts scrolled in, so that a drag up and left has room to move it.
    area->horizontalScrollBar()->setValue(300);
    area->verticalScrollBar()->setValue(600);
    const QPoint grab = stack->mapFrom(area->viewport(), area->viewport()->rect().center());
    QTest::mousePress(stack, Qt::LeftButton, {}, grab);
    // QTest has no mouse move with a button held, so the move event is sent by hand with the left
    // button down.
    QMouseEvent move(QEvent::MouseMove, grab + QPoint(-120, -250), stack->mapToGlobal(grab + QPoint(-120, -250)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(stack, &move);
    // Worked: the hand moved by -120 and -250, so the scroll values grow by the same amounts, 300
    // to 420 and 600 to 850.
    EXPECT_EQ(area->horizontalScrollBar()->value(), 420);
    EXPECT_EQ(area->verticalScrollBar()->value(), 850);
    QTest::mouseRelease(stack, Qt::LeftButton, {}, grab + QPoint(-120, -250));
    // After the release the cursor returns to the open hand.
    EXPECT_EQ(stack->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(ReportViewerTest, CaptionsComeFromTheLanguageFile)
{
    struct Case {
        const char* lang;
        QStringList buttons;
    };
    const Case cases[] = {
        {"ru", {"Печать", "Сохранить PDF", "Открыть папку", "По ширине", "Страница целиком", "100 %"}},
        {"en", {"Print", "Save PDF", "Open folder", "Fit width", "Fit page", "100 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        auto viewer = open(c.lang);
        QStringList shown;
        // Push buttons must carry their caption as their accessible name. Tool buttons need only a
        // non-empty one, and their captions end the list of expected texts.
        for (const char* name : {"PrintButton", "SavePdfButton", "OpenFolderButton"}) {
            auto* button = child<QPushButton>(*viewer, name);
            shown << button->text();
            EXPECT_EQ(button->accessibleName(), button->text());
        }
        for (const char* name : {"FitWidthButton", "FitPageButton", "ActualSizeButton"}) {
            auto* button = child<QToolButton>(*viewer, name);
            shown << button->text();
            EXPECT_FALSE(button->accessibleName().isEmpty());
        }
        EXPECT_EQ(shown, c.buttons);
    }
}

TEST_F(ReportViewerTest, OpenFolderHandsTheResultFolderToTheDesktop)
{
    QList<QUrl> opened;
    // The opener records each URL and reports success, so the viewer shows no error.
    desktop::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    auto viewer = open("ru");
    QTest::mouseClick(child<QPushButton>(*viewer, "OpenFolderButton"), Qt::LeftButton);
    // The folder is handed over as a local-file URL ending in a slash.
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(td() + "/")}));
}

// "Сохранить PDF" writes where the operator chose, or says why not; nothing when cancelled.
TEST_F(ReportViewerTest, SavePdfWritesTheReportOrNamesTheFile)
{
    auto viewer = open("ru");
    QString suggested;
    QString answer;
    // The hook records the suggested path and returns answer. The empty answer of the first clicks
    // writes nothing and shows no dialog.
    viewer->chooseSavePath = [&](const QString& offered) {
        suggested = offered;
        return answer;
    };
    auto* save = child<QPushButton>(*viewer, "SavePdfButton");

    QTest::mouseClick(save, Qt::LeftButton);
    // The suggestion is the patient's name and the test's time, as yyyy-MM-dd HH-mm, with .pdf
    // appended.
    EXPECT_TRUE(suggested.endsWith("/Орлова Вера " + viewer->document().taken().toString("yyyy-MM-dd HH-mm") + ".pdf"))
        << qPrintable(suggested);
    EXPECT_TRUE(dialogs.shown().empty());

    // It starts in the documents folder, or in the home folder of a user who has none.
    const QByteArray home = qgetenv("HOME");
    const QString otherHome = file("home");
    QDir().mkpath(otherHome);
    qputenv("HOME", otherHome.toUtf8());
    for (const bool withDocuments : {false, true}) {
        if (withDocuments)
            QDir().mkpath(otherHome + "/Documents");
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(QFileInfo(suggested).path(), withDocuments ? otherHome + "/Documents" : otherHome);
    }
    qputenv("HOME", home);

    // A later run empties the result folder: the open viewer still saves the test it shows.
    ASSERT_TRUE(QDir(td()).removeRecursively());
    answer = file("report.pdf");
    QTest::mouseClick(save, Qt::LeftButton);
    // Seven sheets for these pages, and one information message naming the file.
    EXPECT_EQ(pdfInfo(answer, "Pages"), "7");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().back().kind, "information");
    EXPECT_EQ(dialogs.shown().back().text, "PDF сохранён: " + answer);

    // Here the parent folder does not exist. The error message must start with the file's path,
    // and no folder may be created on the way.
    answer = file("missing/report.pdf");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown().back().kind, "error");
    EXPECT_TRUE(dialogs.shown().back().text.startsWith("Не удаётся записать файл: " + answer));
    EXPECT_FALSE(QFileInfo::exists(file("missing")));
}

// "Печать" sends the sheets of the PDF to the printer: printed to a PDF printer file, the
// sheets and the rows on each are those of the saved PDF.
TEST_F(ReportViewerTest, PrintingUsesThePdfsSheets)
{
    {
        // A tall list page, so that the pagination has a cut to make.
        QImage tall = tallListPage(2347);
        // rec1 is replaced by a tall page before the viewer opens, so the printed and saved
        // outputs both hold cut sheets: nine in all.
        ASSERT_TRUE(tall.save(QDir(td()).filePath("rec1.bmp"), "BMP"));
    }
    auto viewer = open("ru");
    const QString printed = file("printed.pdf");
    bool offered = false;
    // The first chooser declines after checking that the printer is offered A4. Nothing must be
    // printed.
    viewer->choosePrinter = [&](QPrinter& printer) {
        offered = true;
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        return false;
    };
    QTest::mouseClick(child<QPushButton>(*viewer, "PrintButton"), Qt::LeftButton);
    EXPECT_TRUE(offered);
    EXPECT_FALSE(QFileInfo::exists(printed));

    // The second chooser sends the printout to a PDF file, so it can be compared with the saved
    // PDF.
    viewer->choosePrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    QTest::mouseClick(child<QPushButton>(*viewer, "PrintButton"), Qt::LeftButton);
    const QString saved = file("saved.pdf");
    report_pdf::write(viewer->document(), ReportTexts::load(ZENTOR_STATION_DIR, "ru"), saved);
    EXPECT_EQ(pdfInfo(printed, "Pages"), "9");
    EXPECT_EQ(pdfInfo(printed, "Pages"), pdfInfo(saved, "Pages"));
    EXPECT_EQ(pdfInfo(printed, "Page size"), "595 x 842 pts (A4)");
    // Reads each image's width and height, columns 3 and 4 of pdfimages -list, as "WxH".
    auto imageSizes = [](const QString& pdf) {
        QStringList sizes;
        for (const QString& line : poppler("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2))
            sizes << line.split(' ', Qt::SkipEmptyParts).mid(3, 2).join('x');
        return sizes;
    };
    // Equal image sizes and equal text show the printed sheets were cut where the saved PDF's
    // were.
    EXPECT_EQ(imageSizes(printed), imageSizes(saved));
    EXPECT_EQ(poppler("pdftotext", {"-layout", printed, "-"}).simplified(),
              poppler("pdftotext", {"-layout", saved, "-"}).simplified());
    EXPECT_TRUE(dialogs.shown().empty());
}
