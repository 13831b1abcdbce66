#pragma once

#include "station/report/ReportDocument.h"

#include <QImage>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// The sheets of a report on A4 portrait, one layout for the PDF and for the printer: every
// page at the sheet's body width, a page taller than the body continued on the next sheet
// (cut between text lines), and a footer with the test, the page's title and "n / N".
class ReportSheets {
public:
    // Paper and margins in millimetres; a page of the templates' A4 proportions fills one body.
    static constexpr double kPaperWidth = 210.0;
    static constexpr double kPaperHeight = 297.0;
    static constexpr double kSide = 6.0;
    static constexpr double kTop = 6.0;
    static constexpr double kFooter = 10.0;

    struct Sheet {
        int page = 0;   // index into the document's pages
        int top = 0;    // first row of the page on this sheet
        int bottom = 0; // one past its last row
    };

    // Decodes every page and lays out the sheets; throws ReportError naming a page that
    // cannot be read.
    ReportSheets(const ReportDocument& document, const ReportTexts& texts);

    // How many rows of a page of this width one sheet holds.
    static int rowsPerSheet(int pageWidth);

    const QList<Sheet>& sheets() const { return m_sheets; }
    const QImage& image(int page) const { return m_images[page]; }

    // Draws every sheet on the device (a PDF writer or a printer), which is set to A4 portrait
    // without margins; the pages go in at their full resolution.
    void paint(QPagedPaintDevice& device) const;

private:
    void paintSheet(QPainter& painter, const Sheet& sheet, int number, double dotsPerMm) const;

    const ReportDocument& m_document;
    QList<QImage> m_images;
    QList<Sheet> m_sheets;
};
