/*
 * Builds the results window and feeds it. The constructor sets up the toolbar, the page list and a
 * PageStack in a scroll area, then starts one decode task per page on a private thread pool. Each
 * task posts its bitmap and thumbnail back to the viewer's thread, where pageLoaded shows them,
 * counts the page and reapplies the zoom. applyZoom turns the stored zoom mode into a factor on
 * every mode change, resize and arriving page. The save path and the printer are asked through
 * public function members, set here to the standard dialogs.
 */
#include "station/report/ui/ReportViewer.h"

#include "common/Desktop.h"
#include "common/Dialogs.h"
#include "common/ui/ScreenPlacement.h"
#include "station/report/ReportPdf.h"
#include "station/report/ui/DragToPan.h"
#include "station/report/ui/PageStack.h"
#include "station/report/ui/ReportPrinting.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const int kThumbnailWidth = 96;

// A wait cursor for the length of a scope.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Runs as the scope is left, by a throw too, so the cursor is always restored.
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

ReportViewer::ReportViewer(ReportDocument document, ReportTexts texts, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document)), m_texts(std::move(texts)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("ReportViewer"));
    setWindowTitle(m_texts.text(QStringLiteral("1")) + QStringLiteral(" \u2014 ") + m_document.title());
    chooseSavePath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, m_texts.text(QStringLiteral("3")), suggested,
                                            QStringLiteral("PDF (*.pdf)"));
    };
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(m_texts.text(QStringLiteral("2")));
        return dialog.exec() == QDialog::Accepted;
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    buildPages();
    auto* splitter = new QSplitter(this);
    auto* side = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* listLabel = new QLabel(m_texts.text(QStringLiteral("8")), side);
    listLabel->setObjectName(QStringLiteral("PageListLabel"));
    listLabel->setBuddy(m_list);
    sideLayout->addWidget(listLabel);
    sideLayout->addWidget(m_list);
    splitter->addWidget(side);
    splitter->addWidget(m_area);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    m_status = new QLabel(m_texts.text(QStringLiteral("11")), this);
    m_status->setObjectName(QStringLiteral("LoadLabel"));
    layout->addWidget(m_status);
    screen_placement::place(*this, QSize(1100, 800));
    // Started last, once m_list, m_stack and m_status exist, since pageLoaded uses all three.
    loadPages();
}

ReportViewer::~ReportViewer()
{
    *m_closing = true;
    // clear drops the tasks not yet started; waitForDone blocks until the running ones finish,
    // before the members they use go away.
    m_loader.clear();
    m_loader.waitForDone();
}

QWidget* ReportViewer::buildToolbar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* zoomLabel = new QLabel(m_texts.text(QStringLiteral("9")), bar);
    zoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    row->addWidget(zoomLabel);
    auto* group = new QButtonGroup(bar);
    const struct {
        const char* name;
        const char* key;
        Zoom zoom;
    } zooms[] = {{"FitWidthButton", "5", Zoom::FitWidth},
                 {"FitPageButton", "6", Zoom::FitPage},
                 {"ActualSizeButton", "7", Zoom::Actual}};
    for (const auto& z : zooms) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(z.name));
        button->setText(m_texts.text(QLatin1String(z.key)));
        button->setAccessibleName(zoomLabel->text() + QLatin1Char(' ') + button->text());
        button->setCheckable(true);
        // The group is exclusive by default, so one zoom mode shows checked, starting with the one
        // in m_zoom.
        button->setChecked(z.zoom == m_zoom);
        group->addButton(button);
        row->addWidget(button);
        const Zoom zoom = z.zoom;
        connect(button, &QToolButton::clicked, this, [this, zoom] { setZoom(zoom); });
    }
    row->addStretch(1);
    const struct {
        const char* name;
        const char* key;
        void (ReportViewer::*click)();
    } buttons[] = {{"PrintButton", "2", &ReportViewer::printPages},
                   {"SavePdfButton", "3", &ReportViewer::savePdf},
                   {"OpenFolderButton", "4", &ReportViewer::openFolder}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(m_texts.text(QLatin1String(b.key)), bar);
        button->setObjectName(QLatin1String(b.name));
        button->setAccessibleName(button->text());
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.click);
    }
    return bar;
}

void ReportViewer::buildPages()
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PageList"));
    // Icons are 96×144, room for a portrait page thumbnail.
    m_list->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth * 3 / 2));
    m_list->setMaximumWidth(260);
    m_list->setWordWrap(true);
    QList<QSize> sizes;
    for (const ReportDocument::Page& page : m_document.pages()) {
        m_list->addItem(page.title);
        sizes << page.size();
    }
    // Choosing a page in the list scrolls the stack to it.
    connect(m_list, &QListWidget::currentRowChanged, this, &ReportViewer::showPage);

    m_stack = new PageStack;
    m_stack->setObjectName(QStringLiteral("PageStack"));
    m_stack->setPageSizes(sizes);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("PageArea"));
    m_area->setAccessibleName(m_texts.text(QStringLiteral("1")));
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_area->setAlignment(Qt::AlignHCenter);
    m_area->setWidget(m_stack);
    // Parented to the area, so it is destroyed with it.
    new DragToPan(*m_area, *m_stack);
}

void ReportViewer::loadPages()
{
    for (int i = 0; i < m_document.pages().size(); ++i) {
        // Each task holds its own copy of the page and does not read m_document from the worker
        // thread.
        const ReportDocument::Page page = m_document.pages()[i];
        // The shared flag is copied into each task, which keeps it alive after the viewer is gone.
        auto closing = m_closing;
        m_loader.start([this, i, page, closing] {
            if (*closing)
                return;
            const QImage image = page.decode();
            const QImage thumbnail =
                image.isNull() ? QImage() : image.scaledToWidth(kThumbnailWidth, Qt::SmoothTransformation);
            if (*closing)
                return;
            // Queued, so pageLoaded runs on the viewer's thread; the images travel by value.
            QMetaObject::invokeMethod(
                this, [this, i, image, thumbnail] { pageLoaded(i, image, thumbnail); }, Qt::QueuedConnection);
        });
    }
}

void ReportViewer::pageLoaded(int index, const QImage& image, const QImage& thumbnail)
{
    // Counted on failure too, so allLoaded turns true once every page has answered, whether shown
    // or not.
    ++m_loaded;
    if (image.isNull()) {
        // A null bitmap means the page could not be decoded; the error names its file, and the
        // page stays a grey placeholder.
        m_dialogs.error(
            m_texts.message(QStringLiteral("16"), QDir::toNativeSeparators(m_document.pages()[index].file)));
    } else {
        m_stack->setPage(index, image);
        m_list->item(index)->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
    }
    m_status->setVisible(!allLoaded());
    // Reapplied because setPage may have changed a page's size, and with it the fit factors.
    applyZoom();
}

double ReportViewer::zoomFactor() const { return m_stack->zoom(); }

void ReportViewer::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    applyZoom();
}

void ReportViewer::applyZoom()
{
    const QSize area = m_area->viewport()->size();
    switch (m_zoom) {
    case Zoom::FitWidth: m_stack->setZoom(m_stack->fitWidthZoom(area.width())); break;
    case Zoom::FitPage:
        // The whole current page in view: scaled to fit and its top at the view's top.
        m_stack->setZoom(m_stack->fitPageZoom(area));
        // Fit-page also scrolls to the current page, or to the first when none is selected
        // (currentRow is -1).
        showPage(qMax(0, m_list->currentRow()));
        break;
    case Zoom::Actual: m_stack->setZoom(1.0); break;
    }
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The viewport's size follows the window's, so the fit modes are recomputed.
    applyZoom();
}

void ReportViewer::showPage(int index)
{
    if (index >= 0)
        m_area->verticalScrollBar()->setValue(m_stack->pageTop(index) - PageStack::kGap);
}

void ReportViewer::printPages()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(m_document.title());
    // A cancelled dialog leaves without printing.
    if (!choosePrinter(printer))
        return;
    try {
        // The wait cursor is gone before the error dialog, because the try block's scope has
        // ended.
        BusyCursor busy;
        report_printing::print(m_document, m_texts, printer);
    } catch (const ReportError& e) {
        m_dialogs.error(e.message());
    }
}

void ReportViewer::savePdf()
{
    // The suggestion is the document's file name in the documents folder; an empty answer means
    // cancel.
    const QString path = chooseSavePath(QDir(desktop::documentsFolder()).filePath(m_document.fileName()));
    if (path.isEmpty())
        return;
    try {
        {
            // Inner scope ends the wait cursor before the confirmation dialog.
            BusyCursor busy;
            report_pdf::write(m_document, m_texts, path);
        }
        m_dialogs.information(m_texts.message(QStringLiteral("10"), QDir::toNativeSeparators(path)));
    } catch (const ReportError& e) {
        m_dialogs.error(e.message());
    }
}

// The trailing slash makes the URL name the folder itself.
void ReportViewer::openFolder() { desktop::open(QUrl::fromLocalFile(m_document.folder() + QLatin1Char('/'))); }
