#pragma once

#include <QPoint>
#include <QRect>

// Where a small dialog goes so that it leaves a row of a list in sight.
namespace dialog_placement {

// The top-left corner for a dialog of frame `dialog` that keeps it off `row` (both in screen
// coordinates) inside the screen's free area: where it is when it does not cover the row,
// otherwise just below the row, or just above it when there is no room below, or on the side
// with more room, as far as the area lets it, when the dialog fits on neither.
QPoint clearOf(const QRect& dialog, const QRect& row, const QRect& area);

} // namespace dialog_placement
