#pragma once

#include <QImage>
#include <QString>

// The Windows bitmaps of the pages: templates read and pages written about three times faster
// than through Qt's image plug-in, which converts pixel by pixel and writes line by line. The
// bytes written are those Qt writes; forms these functions do not handle go through Qt.
namespace bmp {

// A picture file as RGB32; null when it cannot be read.
QImage read(const QString& file);

// False when the file cannot be written.
bool write(const QImage& image, const QString& file);

} // namespace bmp
