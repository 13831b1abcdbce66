/*
 * Reads img/logo.svg from the program folder, scaled to a size-by-size square, into a pixmap.
 */
#include "station/shell/Logo.h"

#include <QDir>
#include <QImageReader>

QPixmap logoPixmap(const QString& programFolder, int size)
{
    QImageReader reader(QDir(programFolder).filePath(QStringLiteral("img/logo.svg")));
    reader.setScaledSize(QSize(size, size));
    return QPixmap::fromImage(reader.read());
}
