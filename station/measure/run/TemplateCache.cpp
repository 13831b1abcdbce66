#include "station/measure/run/TemplateCache.h"

#include "common/FileOps.h"
#include "common/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace template_cache {

namespace {

const QString kStampName = QStringLiteral(".source");

// What identifies the archive the cache was made from.
QByteArray stampOf(const QString& archive)
{
    const QFileInfo info(archive);
    return QByteArray::number(info.size()) + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

bool cacheCurrent(const QString& cache, const QByteArray& stamp)
{
    QFile file(QDir(cache).filePath(kStampName));
    return file.open(QIODevice::ReadOnly) && file.readAll() == stamp;
}

// Unpacked beside the cache and renamed into place, so a cache with a stamp is always whole.
bool remake(const QString& archive, const QString& cache, const QByteArray& stamp, QString* error)
{
    const QString building = cache + QStringLiteral(".new");
    if (!fileops::recreateFolder(building) || !zip::extractAll(archive, building, error))
        return false;
    QFile file(QDir(building).filePath(kStampName));
    if (!file.open(QIODevice::WriteOnly) || file.write(stamp) != stamp.size() || !file.flush()) {
        *error = QStringLiteral("Cannot write %1").arg(file.fileName());
        return false;
    }
    file.close();
    // Runs link these files into img/tmp/: read-only, nothing can change them through a link.
    for (const QString& name : QDir(building).entryList(QDir::Files))
        QFile::setPermissions(QDir(building).filePath(name),
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!fileops::removeTree(cache) || !QDir().rename(building, cache)) {
        *error = QStringLiteral("Cannot replace %1").arg(cache);
        return false;
    }
    return true;
}

} // namespace

QString cacheFolder(const QString& archive) { return archive + QStringLiteral(".unpacked"); }

bool unpack(const QString& archive, const QString& target, QString* error)
{
    if (!QFileInfo::exists(archive)) {
        *error = QStringLiteral("%1 is missing").arg(archive);
        return false;
    }
    const QString cache = cacheFolder(archive);
    const QByteArray stamp = stampOf(archive);
    if (!cacheCurrent(cache, stamp) && !remake(archive, cache, stamp, error))
        return false;
    const QDir from(cache);
    for (const QString& name : from.entryList(QDir::Files)) {
        // A hard link costs nothing where copying the templates took a quarter of a second;
        // a copy where the folder cannot hold one (another file system).
        const QString source = from.filePath(name);
        const QString copy = QDir(target).filePath(name);
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(copy).constData()) != 0
            && !QFile::copy(source, copy)) {
            *error = QStringLiteral("Cannot copy %1 into %2").arg(name, target);
            return false;
        }
    }
    return true;
}

} // namespace template_cache
