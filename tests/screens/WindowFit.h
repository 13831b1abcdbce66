#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

// What an operator would see cut or lost in a window: the window larger than the screen or off
// it, a control lying outside its window, a text wider or taller than the control that shows it
// (labels, buttons, group box titles, table column headers). Each finding names the control by
// its object name and its text.
namespace window_fit {

QStringList problems(const QWidget& window, QSize screen);

} // namespace window_fit
