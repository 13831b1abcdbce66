/*
 * Finds where a tall page bitmap can be cut into sheets. The most frequent row stands for the
 * background, and a row matching it or made of one colour counts as blank. slices cuts at a blank
 * row near each sheet's end whenever one exists.
 */
#include "station/report/SheetCuts.h"

#include <QHash>

namespace sheetcuts {

namespace {

QByteArray rowBytes(const QImage& page, int row)
{
    // Wraps the scan line without copying, so the bytes are valid only while the image lives.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(page.constScanLine(row)), int(page.bytesPerLine()));
}

bool isUniform(const QImage& page, int row)
{
    // Reads 32-bit pixels, which asRgb32 supplies.
    const QRgb* pixels = reinterpret_cast<const QRgb*>(page.constScanLine(row));
    for (int x = 1; x < page.width(); ++x)
        if (pixels[x] != pixels[0])
            return false;
    return true;
}

QImage asRgb32(const QImage& page)
{
    return page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32
        ? page
        : page.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QByteArray backgroundRow(const QImage& page)
{
    const QImage rgb = asRgb32(page);
    QHash<QByteArray, int> counts;
    QByteArray best;
    int bestCount = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QByteArray row = rowBytes(rgb, y);
        const int count = ++counts[row];
        if (count > bestCount) {
            bestCount = count;
            // Copied deeply because row points into rgb, which is freed on return. On a tie, the
            // row that reached the count first is kept.
            best = QByteArray(row.constData(), row.size());
        }
    }
    return best;
}

bool isBlankRow(const QImage& page, int row, const QByteArray& backgroundRow)
{
    return isUniform(page, row) || rowBytes(page, row) == backgroundRow;
}

QList<Slice> slices(const QImage& page, int rowsPerSheet)
{
    if (rowsPerSheet <= 0 || page.height() <= rowsPerSheet)
        return {{0, page.height()}};
    const QImage rgb = asRgb32(page);
    const QByteArray background = backgroundRow(rgb);
    int contentEnd = rgb.height();
    // Trailing blank rows are dropped so they never start a sheet of their own.
    while (contentEnd > 0 && isBlankRow(rgb, contentEnd - 1, background))
        --contentEnd;
    QList<Slice> result;
    int top = 0;
    while (contentEnd - top > rowsPerSheet) {
        const int limit = top + rowsPerSheet;
        int cut = limit;
        // Searches back from the limit to just past half a sheet for a blank row; if none is
        // found, the cut falls at the limit.
        for (int y = limit; y > top + rowsPerSheet / 2; --y) {
            if (isBlankRow(rgb, y, background)) {
                cut = y;
                break;
            }
        }
        result.append({top, cut});
        top = cut;
    }
    // Example: a height of 6000, 2810 rows per sheet and content ending at 5800 with no blank rows
    // give [0,2810), [2810,5620), [5620,6000).
    result.append({top, qMin(rgb.height(), top + rowsPerSheet)});
    return result;
}

} // namespace sheetcuts
