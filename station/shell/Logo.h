#pragma once

#include <QPixmap>
#include <QString>

// The product's logo (img/logo.svg of the program folder) drawn at the given size; an empty
// picture when the file is missing.
QPixmap logoPixmap(const QString& programFolder, int size);
