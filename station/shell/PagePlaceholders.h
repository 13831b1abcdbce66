#pragma once

#include <QString>

class QWidget;

namespace placeholder {
// An empty page named `name`: the home page's frame and the drawing surface of the result pages.
QWidget* page(const QString& name);
} // namespace placeholder
