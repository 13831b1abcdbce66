#include "station/backup/StationRestore.h"

#include "common/EmbeddedServer.h"
#include "common/FileOps.h"
#include "common/LocalTables.h"
#include "common/StationSettings.h"
#include "common/ZipArchive.h"
#include "station/backup/BackupFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace station_backup {

using files::step;

namespace {

qint64 releaseNumber(const QString& release) { return release.trimmed().toLongLong(); }

void copyProgramTree(const QString& from, const QString& to)
{
    // A conversion's restore point belongs to the old data: restored beside the backup's tables,
    // it would put them back at the first start.
    const QString restorePoint = local_tables::restorePoint(QStringLiteral("data"));
    const QStringList kOwnData = {QStringLiteral("data"), QStringLiteral("arh"),
                                  QStringLiteral("TD"),   QStringLiteral("upd"),
                                  restorePoint,           restorePoint + QStringLiteral(".part")};
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = source.relativeFilePath(info.filePath());
        if (kOwnData.contains(relative.section(QLatin1Char('/'), 0, 0)))
            continue;
        const QString target = QDir(to).filePath(relative);
        const bool copied = info.isDir()
            ? QDir().mkpath(target)
            : QDir().mkpath(QFileInfo(target).path()) && QFile::copy(info.filePath(), target);
        if (!copied)
            throw BackupError(QStringLiteral("Cannot copy %1 to %2 (is the disk full?)").arg(info.filePath(), target));
    }
}

void extractEntries(const QString& backupFile, const QString& folder)
{
    QString error;
    if (!zip::extractAll(backupFile, folder, &error))
        throw BackupError(error);
    QFile::remove(QDir(folder).filePath(QString::fromLatin1(BackupManifest::kEntryName)));
}

// Marks a folder still being built by a restore; the old station after the swap has none.
const QString kBuildingMark = QStringLiteral(".restore-building");

// `wanted`, or the first of `wanted`-2, -3 ... that nothing holds: an interrupted restore's old
// folder and this restore's are kept in the same second under names of their own.
QString freeName(const QString& wanted)
{
    QString name = wanted;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = wanted + QLatin1Char('-') + QString::number(n);
    return name;
}

// What a restore killed half-way left beside the folder: a restored folder still being built is
// removed; the old station, already swapped out, is kept as the restore would have kept it.
void settleInterruptedRestore(const QString& building, const QString& kept)
{
    if (!QFileInfo(building).isDir())
        return;
    if (QFileInfo::exists(QDir(building).filePath(kBuildingMark)))
        fileops::removeTree(building);
    else
        fileops::renameDurably(building, freeName(kept));
}

// The restored station, complete, in a folder of its own.
void buildRestored(const QString& folder, const QString& backupFile, const BackupManifest& manifest,
                   const QString& building, const Progress& progress)
{
    if (!QDir().mkpath(building) || !fileops::writeAtomically(QDir(building).filePath(kBuildingMark), QByteArray()))
        throw BackupError(QStringLiteral("Cannot create %1 (is the disk full?)").arg(building));
    step(progress, QStringLiteral("programs"));
    copyProgramTree(folder, building);
    for (const char* own : {"arh", "TD", "upd"})
        QDir().mkpath(QDir(building).filePath(QLatin1String(own)));
    step(progress, QStringLiteral("tables and archives"));
    extractEntries(backupFile, building);
    const QDir backups = QFileInfo(backupFile).dir();
    for (auto it = manifest.archives.cbegin(); it != manifest.archives.cend(); ++it) {
        if (it->holder == QFileInfo(backupFile).fileName())
            continue;
        QString error;
        if (!zip::extractOne(backups.filePath(it->holder), QStringLiteral("arh/") + it.key(),
                             QDir(building).filePath(QStringLiteral("arh")), &error))
            throw BackupError(error);
    }
    step(progress, QStringLiteral("writing to the disk"));
    if (!fileops::syncTree(building))
        throw BackupError(QStringLiteral("Cannot write %1 to the disk (is the disk full?)").arg(building));
}

} // namespace

BackupManifest checkRestorable(const QString& programFolder, const QString& backupFile, const Progress& progress)
{
    step(progress, QStringLiteral("checking"));
    const BackupManifest manifest = verify(backupFile);
    const QString installed = StationSettings(programFolder).release();
    if (releaseNumber(manifest.release) > releaseNumber(installed))
        throw BackupError(QStringLiteral("The backup was made by a newer station (release %1; this one is %2). "
                                         "Update the station first.")
                              .arg(manifest.release, installed));
    return manifest;
}

QString restore(const QString& programFolder, const QString& backupFile, const Progress& progress)
{
    const QString folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    if (db::EmbeddedServer::isStarted() || db::EmbeddedServer::isHeldElsewhere(folder))
        throw BackupError(
            QStringLiteral("The station, the updater or a tool is using %1. Close it and restore again.").arg(folder));
    const BackupManifest manifest = checkRestorable(folder, backupFile, progress);

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString building = folder + QStringLiteral(".restoring");
    const QString kept = folder + QStringLiteral(".before-restore-") + stamp;
    settleInterruptedRestore(building, kept);
    try {
        buildRestored(folder, backupFile, manifest, building, progress);
    } catch (...) {
        fileops::removeTree(building);
        throw;
    }

    step(progress, QStringLiteral("swapping"));
    // One atomic exchange: at every moment the program folder's path holds a whole station, the
    // old one or the restored one.
    if (::renameat2(AT_FDCWD, QFile::encodeName(building).constData(), AT_FDCWD, QFile::encodeName(folder).constData(),
                    RENAME_EXCHANGE)
        != 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        fileops::removeTree(building);
        throw BackupError(QStringLiteral("Cannot swap the restored folder in (%1); nothing was changed").arg(reason));
    }
    const QString parent = QFileInfo(folder).path();
    if (!fileops::syncFolder(parent))
        throw BackupError(
            QStringLiteral("The station was restored but %1 could not be written to the disk").arg(parent));
    QFile::remove(QDir(folder).filePath(kBuildingMark));
    fileops::syncFolder(folder);
    const QString keptAt = freeName(kept);
    if (!fileops::renameDurably(building, keptAt))
        throw BackupError(QStringLiteral("The station was restored; the old folder is still at %1").arg(building));
    return keptAt;
}

} // namespace station_backup
