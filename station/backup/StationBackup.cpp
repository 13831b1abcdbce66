#include "station/backup/StationBackup.h"

#include "common/DbError.h"
#include "common/EmbeddedServer.h"
#include "common/FileOps.h"
#include "common/LocalTables.h"
#include "common/StationSettings.h"
#include "common/ZipArchive.h"
#include "station/data/DataModule.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace station_backup {

namespace {

const QString kPrefix = QStringLiteral("zentor-backup-");
const QString kSuffix = QStringLiteral(".zip");

void step(const Progress& progress, const QString& text)
{
    if (progress)
        progress(text);
}

QString fileChecksum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

BackupManifest readManifest(const QString& backupFile)
{
    QByteArray bytes;
    QString error;
    BackupManifest manifest;
    if (!zip::readEntry(backupFile, QString::fromLatin1(BackupManifest::kEntryName), &bytes, &error)
        || !BackupManifest::fromBytes(bytes, &manifest))
        throw BackupError(QStringLiteral("%1 is no station backup or is damaged").arg(backupFile));
    return manifest;
}

// Archive name and checksum -> the backup file of the folder that holds it. A damaged backup
// holds nothing a new one may rely on.
QHash<QString, QString> keptArchives(const QString& backupFolder)
{
    QHash<QString, QString> kept;
    for (const auto& [path, manifest] : backupsIn(backupFolder)) {
        const QString name = QFileInfo(path).fileName();
        for (auto it = manifest.archives.cbegin(); it != manifest.archives.cend(); ++it)
            if (it->holder == name)
                kept.insert(it.key() + QLatin1Char(' ') + it->checksum, name);
    }
    return kept;
}

int count(DataModule& data, const char* table)
{
    db::Result r = data.local().query(QStringLiteral("select count(*) as n from ") + QLatin1String(table));
    return r.next() ? r.toInt(QStringLiteral("n")) : 0;
}

// Copies the database's files while the global read lock holds, so they are one consistent state.
void copyTables(DataModule& data, const QString& staging)
{
    const QDir tables(data.path(QStringLiteral("data")));
    data.local().execute(QStringLiteral("flush tables with read lock"));
    try {
        for (const QFileInfo& file : tables.entryInfoList(QDir::Files | QDir::Hidden)) {
            if (file.fileName() == QLatin1String(".lock"))
                continue;
            if (!QFile::copy(file.filePath(), QDir(staging).filePath(file.fileName())))
                throw BackupError(QStringLiteral("Cannot copy %1 (is the disk full?)").arg(file.filePath()));
        }
    } catch (...) {
        data.local().execute(QStringLiteral("unlock tables"));
        throw;
    }
    data.local().execute(QStringLiteral("unlock tables"));
}

// What a backup killed half-way left: its staging copy and the archive writer's temporary file.
// Backups take the station's database lock, so no other backup of this station is under way.
void removeLeftovers(const QString& backupFolder)
{
    const QDir folder(backupFolder);
    for (const QString& name : folder.entryList({QStringLiteral(".staging-*")}, QDir::Dirs | QDir::Hidden))
        fileops::removeTree(folder.filePath(name));
    for (const QString& name :
         folder.entryList({kPrefix + QLatin1Char('*') + kSuffix + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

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

QString defaultFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder) + QStringLiteral("-backups");
}

Settings Settings::read(const QString& programFolder)
{
    const StationSettings ini(programFolder);
    const QString section = QStringLiteral("Backup");
    Settings s;
    s.automatic = ini.integer(section, QStringLiteral("auto"), 1) != 0;
    s.folder = ini.text(section, QStringLiteral("folder"), QString()).trimmed();
    if (s.folder.isEmpty())
        s.folder = defaultFolder(programFolder);
    s.everyHours = ini.integer(section, QStringLiteral("every_hours"), s.everyHours);
    s.keepDaily = ini.integer(section, QStringLiteral("keep_daily"), s.keepDaily);
    s.keepWeekly = ini.integer(section, QStringLiteral("keep_weekly"), s.keepWeekly);
    s.keepMonthly = ini.integer(section, QStringLiteral("keep_monthly"), s.keepMonthly);
    return s;
}

QList<QPair<QString, BackupManifest>> backupsIn(const QString& backupFolder)
{
    QList<QPair<QString, BackupManifest>> found;
    const QDir folder(backupFolder);
    for (const QString& name : folder.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files)) {
        try {
            found.append({folder.filePath(name), readManifest(folder.filePath(name))});
        } catch (const BackupError&) {
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second.made > b.second.made; });
    return found;
}

Outcome backUp(DataModule& data, const Settings& settings, const Progress& progress)
{
    try {
        Outcome outcome{make(data, settings.folder, progress), QString()};
        rotate(settings);
        return outcome;
    } catch (const BackupError& e) {
        return {QString(), e.message()};
    } catch (const db::Error& e) {
        return {QString(), e.message()};
    }
}

bool isDue(const Settings& settings, const QDateTime& now)
{
    if (!settings.automatic)
        return false;
    const auto backups = backupsIn(settings.folder);
    return backups.isEmpty() || backups.first().second.made.secsTo(now) >= qint64(settings.everyHours) * 3600;
}

QStringList rotate(const Settings& settings)
{
    const auto backups = backupsIn(settings.folder);
    QSet<QString> kept;
    // The newest backup of each period, for as many periods as the setting keeps.
    auto keepNewestPer = [&](int periods, const std::function<QString(const QDate&)>& period) {
        QStringList seen;
        for (const auto& [path, manifest] : backups) {
            const QString key = period(manifest.made.date());
            if (seen.contains(key))
                continue;
            if (seen.size() == periods)
                break;
            seen << key;
            kept.insert(path);
        }
    };
    keepNewestPer(settings.keepDaily, [](const QDate& d) { return d.toString(Qt::ISODate); });
    keepNewestPer(settings.keepWeekly, [](const QDate& d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        return QStringLiteral("%1-%2").arg(year).arg(week);
    });
    keepNewestPer(settings.keepMonthly, [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); });
    const QDir folder(settings.folder);
    for (const auto& [path, manifest] : backups)
        if (kept.contains(path))
            for (const BackupManifest::Archive& archive : manifest.archives)
                kept.insert(folder.filePath(archive.holder));
    QStringList deleted;
    for (const auto& [path, manifest] : backups)
        if (!kept.contains(path) && QFile::remove(path))
            deleted << path;
    return deleted;
}

QString make(DataModule& data, const QString& backupFolder, const Progress& progress)
{
    if (!data.isLocalOpen())
        data.openLocal();
    if (!QDir().mkpath(backupFolder))
        throw BackupError(QStringLiteral("Cannot create the backup folder %1").arg(backupFolder));
    removeLeftovers(backupFolder);
    QTemporaryDir staging(QDir(backupFolder).filePath(QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid())
        throw BackupError(QStringLiteral("Cannot write into the backup folder %1").arg(backupFolder));

    const QDateTime now = QDateTime::currentDateTime();
    const QString stem = kPrefix + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + kSuffix;
    for (int n = 2; QFileInfo::exists(QDir(backupFolder).filePath(name)); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + kSuffix;
    const StationSettings settings(data.session().folder());
    BackupManifest manifest;
    manifest.release = settings.release();
    manifest.made = now;
    manifest.operatorNumber = settings.operatorNumber();
    manifest.patients = count(data, "pacient");
    manifest.tests = count(data, "dan");

    step(progress, QStringLiteral("tables"));
    copyTables(data, staging.path());
    QList<zip::NewEntry> entries;
    for (const QFileInfo& file : QDir(staging.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString entry = QStringLiteral("data/") + file.fileName();
        entries << zip::NewEntry{entry, file.filePath(), {}, false};
        manifest.entries.insert(entry, fileChecksum(file.filePath()));
    }

    const QHash<QString, QString> kept = keptArchives(backupFolder);
    const QFileInfoList archives =
        QDir(data.path(QStringLiteral("arh"))).entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    int n = 0;
    for (const QFileInfo& archive : archives) {
        step(progress, QStringLiteral("archive %1 of %2").arg(++n).arg(archives.size()));
        const QString checksum = fileChecksum(archive.filePath());
        const QString holder = kept.value(archive.fileName() + QLatin1Char(' ') + checksum, name);
        manifest.archives.insert(archive.fileName(), {checksum, holder});
        if (holder != name)
            continue;
        const QString entry = QStringLiteral("arh/") + archive.fileName();
        // Test archives are compressed already.
        entries << zip::NewEntry{entry, archive.filePath(), {}, true};
        manifest.entries.insert(entry, checksum);
    }
    entries << zip::NewEntry{QString::fromLatin1(BackupManifest::kEntryName), {}, manifest.toBytes(), false};

    step(progress, QStringLiteral("writing"));
    const QString path = QDir(backupFolder).filePath(name);
    QString error;
    if (!zip::createWithEntries(path, entries, &error)) {
        QFile::remove(path);
        throw BackupError(error);
    }
    return path;
}

BackupManifest verify(const QString& backupFile)
{
    const BackupManifest manifest = readManifest(backupFile);
    QHash<QString, QString> sums;
    QString error;
    if (!zip::entryChecksums(backupFile, &sums, &error))
        throw BackupError(QStringLiteral("%1 is damaged: %2").arg(backupFile, error));
    sums.remove(QString::fromLatin1(BackupManifest::kEntryName));
    if (sums.size() != manifest.entries.size())
        throw BackupError(QStringLiteral("%1 is damaged: its entries do not match its manifest").arg(backupFile));
    for (auto it = manifest.entries.cbegin(); it != manifest.entries.cend(); ++it)
        if (sums.value(it.key()) != it.value())
            throw BackupError(
                QStringLiteral("%1 is damaged: %2 does not match its checksum").arg(backupFile, it.key()));

    const QDir folder = QFileInfo(backupFile).dir();
    QHash<QString, QHash<QString, QString>> earlier;
    for (auto it = manifest.archives.cbegin(); it != manifest.archives.cend(); ++it) {
        if (it->holder == QFileInfo(backupFile).fileName())
            continue;
        const QString holder = folder.filePath(it->holder);
        if (!earlier.contains(it->holder)) {
            QHash<QString, QString> held;
            if (!QFileInfo::exists(holder) || !zip::entryChecksums(holder, &held, &error))
                throw BackupError(QStringLiteral("%1 needs the earlier backup %2, which is missing or damaged")
                                      .arg(backupFile, holder));
            earlier.insert(it->holder, held);
        }
        if (earlier[it->holder].value(QStringLiteral("arh/") + it.key()) != it->checksum)
            throw BackupError(
                QStringLiteral("The earlier backup %1 does not hold %2 as it should").arg(holder, it.key()));
    }
    return manifest;
}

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
