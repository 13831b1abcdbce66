#pragma once

#include "station/report/ReportDocument.h"
#include "station/report/ReportTexts.h"

#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class Dialogs;
class PageStack;
class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QScrollArea;
class QToolButton;

// The station's results viewer: the pages of a test in plan order with their titles, a page
// list with thumbnails, zoom (fit width, fit page, 100 %), and "Печать", "Сохранить PDF",
// "Открыть папку". The window shows at once; the bitmaps are decoded on worker threads and
// appear as they arrive.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Actual };

    ReportViewer(ReportDocument document, ReportTexts texts, Dialogs& dialogs, QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Where "Сохранить PDF" writes: the operator's choice (a file dialog), empty to cancel.
    std::function<QString(const QString& suggested)> chooseSavePath;
    // Sets the printer up (the print dialog); false cancels.
    std::function<bool(QPrinter& printer)> choosePrinter;

    const ReportDocument& document() const { return m_document; }
    void setZoom(Zoom zoom);
    Zoom zoomMode() const { return m_zoom; }
    double zoomFactor() const;
    // True once every page's bitmap is shown.
    bool allLoaded() const { return m_loaded == m_document.pages().size(); }

    void printPages();
    void savePdf();
    void openFolder();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildToolbar();
    void buildPages();
    void loadPages();
    void pageLoaded(int index, const QImage& image, const QImage& thumbnail);
    void applyZoom();
    void showPage(int index);

    ReportDocument m_document;
    ReportTexts m_texts;
    Dialogs& m_dialogs;
    Zoom m_zoom = Zoom::FitWidth;
    qsizetype m_loaded = 0;
    QListWidget* m_list = nullptr;
    QScrollArea* m_area = nullptr;
    PageStack* m_stack = nullptr;
    QLabel* m_status = nullptr;
    QThreadPool m_loader;
    std::shared_ptr<std::atomic_bool> m_closing = std::make_shared<std::atomic_bool>(false);
};
