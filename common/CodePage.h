#pragma once

#include <QByteArray>
#include <QString>

namespace codepage {

// Windows-1251, the code page in which the stored central passwords and server parameters were
// made. The round trip bytes -> text -> bytes is exact for all 256 byte values; characters
// outside the code page become '?'.
QByteArray toCp1251(const QString& text);
QString fromCp1251(const QByteArray& bytes);

} // namespace codepage
