/*
 * Searches the folder of by-id names and resolves the matching entry to the device file it points
 * to.
 */
#include "station/measure/probe/SerialPortFinder.h"

#include <QDir>
#include <QFileInfo>

namespace serial_port_finder {

QString folder() { return qEnvironmentVariable("ZENTOR_SERIAL_BY_ID", QStringLiteral("/dev/serial/by-id")); }

QString find() { return find(nullptr); }

QString find(QStringList* looked)
{
    if (looked)
        looked->clear();
    const QDir dir(folder());
    // QDir::System is needed for entries that resolve to device nodes rather than regular files.
    const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        // Resolves the link to the real device file; the result is empty when the target does not
        // exist.
        const QString port = QFileInfo(dir.filePath(name)).canonicalFilePath();
        if (looked)
            *looked << port;
        // Returning at the match makes the matched port the last entry of looked.
        if (name.contains(QLatin1String("rolific"), Qt::CaseSensitive))
            return port;
    }
    return QString();
}

} // namespace serial_port_finder
