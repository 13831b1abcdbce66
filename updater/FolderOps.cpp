#include "updater/FolderOps.h"

#include "common/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace folderops {

QString deleteFolder(const QString& folder, bool removeSelf, const QString& fileErrorText)
{
    QString error;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            deleteFolder(path, false, fileErrorText);
            if (!QDir().rmdir(path))
                error = QStringLiteral("Unable to delete directory:") + path;
            continue;
        }
        // A read-only file is made writable first, as a package may replace read-only files.
        if (!entry.isSymLink())
            QFile::setPermissions(path, entry.permissions() | QFileDevice::WriteOwner);
        if (!QFile::remove(path))
            error = fileErrorText + QLatin1Char(' ') + path;
    }
    if (removeSelf)
        QDir().rmdir(folder);
    return error;
}

bool createFolder(const QString& path) { return QDir().mkpath(path); }

QString resolveInside(const QString& base, const QString& relative)
{
    // The system ends a path at a NUL character, so such an entry would name another path than
    // the one checked here (a folder being deleted would list itself without end).
    if (relative.contains(QChar(u'\0')))
        return QString();
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rel.isEmpty())
        return QDir::cleanPath(base);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + rel);
    return fileops::isInside(base, path) ? path : QString();
}

bool moveReplacing(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return !ec;
}

bool copyReplacing(const QString& from, const QString& to)
{
    if (QFileInfo(from).isDir())
        return false;
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    if (moveReplacing(part, to))
        return true;
    QFile::remove(part);
    return false;
}

} // namespace folderops
