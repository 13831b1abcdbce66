/*
 * Provides file-system helpers built on Qt and POSIX fsync: tree removal, atomic writes through
 * QSaveFile, and syncing of files, folders and whole trees. The syncs make new names and contents
 * survive a power cut. Paths are made absolute against the current folder and cleaned before
 * folders are compared.
 */
#include "common/FileOps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace fileops {

namespace {
QString absoluteClean(const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

bool syncPath(const QString& path, int flags)
{
    // The path is opened read-only; O_DIRECTORY is passed in for folders, so fsync can flush a
    // folder's entries.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // The result is true only when both the fsync and the close succeed.
    return ::close(fd) == 0 && synced;
}

QString folderOf(const QString& path) { return QFileInfo(absoluteClean(path)).path(); }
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
    // Only a real folder reaches the recursive removal.
    return QDir(path).removeRecursively();
}

bool writeAtomically(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write makes the commit discard the temporary file and report false.
    file.write(content);
    return commitDurably(file);
}

bool commitDurably(QSaveFile& file)
{
    const QString path = file.fileName();
    return file.commit() && syncFolder(folderOf(path));
}

bool syncFile(const QString& path) { return syncPath(path, 0); }

bool syncFolder(const QString& path) { return syncPath(path, O_DIRECTORY); }

bool syncTree(const QString& path)
{
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink())
            continue;
        // Symlinks are skipped, and the walk stops at the first entry that cannot be synced.
        if (!(info.isDir() ? syncFolder(info.filePath()) : syncFile(info.filePath())))
            return false;
    }
    return syncFolder(path);
}

bool renameDurably(const QString& from, const QString& to)
{
    if (!QDir().rename(from, to) || !syncFolder(folderOf(to)))
        return false;
    // The source folder is synced as well only when it differs from the destination folder.
    return folderOf(from) == folderOf(to) || syncFolder(folderOf(from));
}

bool isInside(const QString& base, const QString& path)
{
    const QString root = absoluteClean(base);
    const QString target = absoluteClean(path);
    // The prefix ends in a slash, so "/a/bc" does not count as inside "/a/b"; a root of "/"
    // already ends in one.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return target != root && target.startsWith(prefix);
}

} // namespace fileops
