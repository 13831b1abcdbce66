#pragma once

#include <QRect>

class QWidget;

// Where a window opens: at the size it asks for, but never larger than the screen's free area
// (a laptop screen or a large scale factor), and centred on it.
namespace screen_placement {

// The wanted size bounded by the free area, centred in it.
QRect centred(QSize wanted, const QRect& available);

// Resizes and moves the window so; the screen is the window's own or the primary one.
void place(QWidget& window, QSize wanted);

} // namespace screen_placement
