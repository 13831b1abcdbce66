#include "common/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace fileops {

namespace {
QString absoluteClean(const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }
} // namespace

bool recreateFolder(const QString& path) { return removeTree(path) && QDir().mkpath(path); }

bool removeTree(const QString& path)
{
    const QFileInfo info(path);
    // A link is removed as itself: deleting through it would empty a folder elsewhere.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    if (!info.exists())
        return true;
    return QDir(path).removeRecursively();
}

bool writeAtomically(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write makes the commit discard the temporary file and report false.
    file.write(content);
    return file.commit();
}

bool isInside(const QString& base, const QString& path)
{
    const QString root = absoluteClean(base);
    const QString target = absoluteClean(path);
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return target != root && target.startsWith(prefix);
}

} // namespace fileops
