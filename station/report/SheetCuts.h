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

// The first row of every sheet of the page, starting with 0, when a sheet holds at most
// rowsPerSheet rows: each cut is the lowest blank row that fits, searched over the lower half
// of the sheet; a page with no blank row there is cut at the sheet's end.
QList<int> sheetStarts(const QImage& page, int rowsPerSheet);

} // namespace sheetcuts
