/*
 * Locates an earlier test's archive under the program folder's arh folder, and extracts its
 * results entry into a scratch folder beside the target before moving it into place.
 */
#include "station/measure/readings/EarlierResults.h"

#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace earlier {

QString archiveOf(const QString& programFolder, const QString& fileName)
{
    const QString path = QDir(programFolder).filePath(QStringLiteral("arh/") + fileName);
    // An empty name would name the folder itself.
    return QFileInfo(path).isFile() ? path : QString();
}

bool extractResults(const QString& archive, const QString& target, QString* error)
{
    const QString entry = QStringLiteral("date.ini");
    // The scratch folder sits in the target's own folder, so the rename below stays on one file
    // system. QTemporaryDir removes the folder and anything left in it when it goes out of scope.
    QTemporaryDir scratch(QFileInfo(target).absolutePath() + QStringLiteral("/sdate-XXXXXX"));
    if (!scratch.isValid()) {
        *error = QStringLiteral("Cannot create a folder beside \"%1\"").arg(target);
        return false;
    }
    // A failed extraction returns before the target is touched; *error is filled by
    // zip::extractOne.
    if (!zip::extractOne(archive, entry, scratch.path(), error))
        return false;
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(scratch.filePath(entry), target)) {
        *error = QStringLiteral("Cannot write \"%1\"").arg(target);
        return false;
    }
    return true;
}

} // namespace earlier
