#pragma once

#include <QImage>
#include <QList>

// Where a page taller than one sheet is cut. A cut goes only through a row that carries no
// drawing: a row of one colour (the white the page grows by) or a row equal to the page's
// most common row (the template's empty body, frame lines included). Text lines and charts
// have ink in every one of their rows, so a cut never splits them.
namespace sheetcuts {

// True when the row carries nothing drawn.
bool isBlankRow(const QImage& page, int row, const QByteArray& backgroundRow);

// The page's most common row: the template's empty body.
QByteArray backgroundRow(const QImage& page);

// The rows of the page on each sheet, [top, bottom), when a sheet holds at most rowsPerSheet
// rows: each cut is the lowest blank row that fits, searched over the lower half of the sheet,
// and a page with no blank row there is cut at the sheet's end. Blank rows that a grown page
// ends with get no sheet of their own.
struct Slice {
    int top = 0;
    int bottom = 0;
    bool operator==(const Slice&) const = default;
};
QList<Slice> slices(const QImage& page, int rowsPerSheet);

} // namespace sheetcuts
