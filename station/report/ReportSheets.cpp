/*
 * Decodes every page bitmap in parallel and cuts each into sheet-sized slices with sheetcuts;
 * paint then draws the slices one per A4 sheet with a footer. The constructor does all decoding
 * and layout, and paint only draws what m_sheets lists. The document is held by reference and must
 * outlive this object.
 */
#include "station/report/ReportSheets.h"

#include "station/report/SheetCuts.h"

#include <QDir>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <future>

namespace {

// 210 − 2 × 6 = 198 mm wide and 297 − 6 − 10 = 281 mm high.
const double kBodyWidth = ReportSheets::kPaperWidth - 2 * ReportSheets::kSide;
const double kBodyHeight = ReportSheets::kPaperHeight - ReportSheets::kTop - ReportSheets::kFooter;

// Bitmaps of 11 MB and more: decoded side by side.
QList<QImage> decodeAll(const ReportDocument& document)
{
    std::vector<std::future<QImage>> pending;
    for (int i = 0; i < document.pages().size(); ++i)
        pending.push_back(std::async(std::launch::async, [&document, i] { return document.image(i); }));
    QList<QImage> images;
    for (auto& image : pending)
        images << image.get();
    return images;
}

} // namespace

// Rows that fill the body height at the body-width scale: a page 1980 pixels wide gives 1980 × 281
// / 198 = 2810 rows.
int ReportSheets::rowsPerSheet(int pageWidth) { return int(pageWidth * kBodyHeight / kBodyWidth); }

ReportSheets::ReportSheets(const ReportDocument& document, const ReportTexts& texts)
    : m_document(document), m_images(decodeAll(document))
{
    for (int i = 0; i < m_images.size(); ++i) {
        const QImage& image = m_images[i];
        // One undecodable page stops the whole report, with a message naming that page's file.
        if (image.isNull())
            throw ReportError(texts.message(QStringLiteral("16"), QDir::toNativeSeparators(document.pages()[i].file)));
        for (const sheetcuts::Slice& slice : sheetcuts::slices(image, rowsPerSheet(image.width())))
            m_sheets.append({i, slice.top, slice.bottom});
    }
}

void ReportSheets::paint(QPagedPaintDevice& device) const
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&device);
    // The pages are text on flat colours: stored without the blur of lossy compression.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // Device units per millimetre, taken from the page width because the layout has no margins.
    const double dotsPerMm = device.width() / kPaperWidth;
    for (int n = 0; n < m_sheets.size(); ++n) {
        if (n > 0)
            device.newPage();
        paintSheet(painter, m_sheets[n], n + 1, dotsPerMm);
    }
    painter.end();
}

void ReportSheets::paintSheet(QPainter& painter, const Sheet& sheet, int number, double dotsPerMm) const
{
    const QImage& image = m_images[sheet.page];
    // Scales the page so its full width fills the body; the slice's drawn height uses the same
    // scale.
    const double scale = kBodyWidth * dotsPerMm / image.width();
    const QRectF target(kSide * dotsPerMm, kTop * dotsPerMm, kBodyWidth * dotsPerMm,
                        (sheet.bottom - sheet.top) * scale);
    painter.drawImage(target, image, QRectF(0, sheet.top, image.width(), sheet.bottom - sheet.top));

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    // The footer runs from 289 mm to 295 mm down the sheet, inside the 10 mm bottom margin.
    const QRectF footer(kSide * dotsPerMm, (kPaperHeight - kFooter + 2) * dotsPerMm, kBodyWidth * dotsPerMm,
                        (kFooter - 4) * dotsPerMm);
    // The document title, a dash and the page's title on the left; "n / N" on the right.
    const QString left = m_document.title() + QStringLiteral(" \u2014 ") + m_document.pages()[sheet.page].title;
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, left);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(number) + QStringLiteral(" / ") + QString::number(m_sheets.size()));
}
