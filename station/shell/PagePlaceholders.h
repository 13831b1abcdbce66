#pragma once

#include <QString>

class QWidget;

namespace placeholder {
// An empty page named `name`: the frame of the home page.
QWidget* page(const QString& name);
} // namespace placeholder
