/*
 * Makes, lists, checks and thins out station backups: zip files named by their time in one folder,
 * each with a manifest. make copies the database tables under a read lock, adds each archive of
 * arh/ that no earlier backup holds unchanged, and writes everything as one zip. backUp runs make,
 * then rotate, and turns their errors into an Outcome. rotate keeps the newest backup per day,
 * week and month plus the backups holding their archives; verify checks entries against the
 * manifest and against the earlier backups it refers to.
 */
#include "station/backup/StationBackup.h"

#include "common/DbError.h"
#include "common/EmbeddedServer.h"
#include "common/FileOps.h"
#include "common/LocalTables.h"
#include "common/StationSettings.h"
#include "common/ZipArchive.h"
#include "station/backup/BackupFiles.h"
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

using files::fileChecksum;
using files::readManifest;
using files::step;

namespace {

const QString kPrefix = QStringLiteral("zentor-backup-");
const QString kSuffix = QStringLiteral(".zip");

// Archive name and checksum -> the backup file of the folder that holds it. A damaged backup
// holds nothing a new one may rely on.
QHash<QString, QString> keptArchives(const QString& backupFolder)
{
    // Keyed by name and checksum, e.g. a.zip with checksum c gives "a.zip c"; archives a backup
    // only refers to are skipped, so each value is the file that stores the archive itself.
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
    // A query that returns no row gives 0.
    db::Result r = data.local().query(QStringLiteral("select count(*) as n from ") + QLatin1String(table));
    return r.next() ? r.toInt(QStringLiteral("n")) : 0;
}

// Copies the database's files while the global read lock holds, so they are one consistent state.
void copyTables(DataModule& data, const QString& staging)
{
    const QDir tables(data.path(QStringLiteral("data")));
    // The lock keeps every table still while the files are copied; the catch releases it before
    // any error leaves, and the line after the loop releases it on success.
    data.local().execute(QStringLiteral("flush tables with read lock"));
    try {
        for (const QFileInfo& file : tables.entryInfoList(QDir::Files | QDir::Hidden)) {
            // The .lock file is left out of the copy.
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
    // Staging folders are hidden dot-folders; the writer's temporary files are named like a backup
    // with a further suffix after .zip.
    for (const QString& name : folder.entryList({QStringLiteral(".staging-*")}, QDir::Dirs | QDir::Hidden))
        fileops::removeTree(folder.filePath(name));
    for (const QString& name :
         folder.entryList({kPrefix + QLatin1Char('*') + kSuffix + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

} // namespace

QString defaultFolder(const QString& programFolder)
{
    // e.g. "/opt/station/" is cleaned to "/opt/station" and gives "/opt/station-backups", so the
    // suffix never follows a slash.
    return QDir::cleanPath(programFolder) + QStringLiteral("-backups");
}

Settings Settings::read(const QString& programFolder)
{
    const StationSettings ini(programFolder);
    const QString section = QStringLiteral("Backup");
    Settings s;
    // Automatic backups are on unless auto is 0; an empty or blank folder falls back to the folder
    // beside the program folder.
    s.automatic = ini.integer(section, QStringLiteral("auto"), 1) != 0;
    s.folder = ini.text(section, QStringLiteral("folder"), QString()).trimmed();
    if (s.folder.isEmpty())
        s.folder = defaultFolder(programFolder);
    // Each count keeps its struct default when its key is absent.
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
    // Only names with the backup prefix and .zip; a damaged or unreadable one is left out without
    // a word.
    for (const QString& name : folder.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files)) {
        try {
            found.append({folder.filePath(name), readManifest(folder.filePath(name))});
        } catch (const BackupError&) {
        }
    }
    // Newest first, so first() is the latest backup and rotate meets each period's newest backup
    // before the older ones.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second.made > b.second.made; });
    return found;
}

Outcome backUp(DataModule& data, const Settings& settings, const Progress& progress)
{
    try {
        // A BackupError or db::Error from make or rotate becomes the outcome's message with an
        // empty path.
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
    // The hours are widened before multiplying so a large setting cannot overflow int; e.g. with
    // everyHours 24, a backup made 23 h 59 min ago is not yet due.
    return backups.isEmpty() || backups.first().second.made.secsTo(now) >= qint64(settings.everyHours) * 3600;
}

QStringList rotate(const Settings& settings)
{
    const auto backups = backupsIn(settings.folder);
    QSet<QString> kept;
    // The newest backup of each period, for as many periods as the setting keeps.
    auto keepNewestPer = [&](int periods, const std::function<QString(const QDate&)>& period) {
        // Keys of the periods already kept; e.g. keepDaily 2 over backups made Monday 18:00,
        // Monday 09:00, Sunday and Saturday keeps Monday 18:00 and Sunday, and a setting of 0
        // keeps none.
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
        // weekNumber gives the ISO week with its own year, so the last days of December can count
        // as week 1 of the next year.
        const int week = d.weekNumber(&year);
        return QStringLiteral("%1-%2").arg(year).arg(week);
    });
    keepNewestPer(settings.keepMonthly, [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); });
    const QDir folder(settings.folder);
    // A kept backup also keeps each backup that holds its archives, so removing old backups leaves
    // the archives it refers to in place.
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
    // Left-overs are cleared before the new staging folder is made, so the pattern does not catch
    // it.
    removeLeftovers(backupFolder);
    // Staged inside the backup folder; QTemporaryDir removes it when make returns or throws.
    QTemporaryDir staging(QDir(backupFolder).filePath(QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid())
        throw BackupError(QStringLiteral("Cannot write into the backup folder %1").arg(backupFolder));

    const QDateTime now = QDateTime::currentDateTime();
    // Names sort by time to the second; another backup in the same second gets -2, then -3 and so
    // on.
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
        // The last field is false for table files and true for test archives, which are compressed
        // already.
        entries << zip::NewEntry{entry, file.filePath(), {}, false};
        // Checksums come from the staged copies, the same bytes that go into the zip.
        manifest.entries.insert(entry, fileChecksum(file.filePath()));
    }

    const QHash<QString, QString> kept = keptArchives(backupFolder);
    const QFileInfoList archives =
        QDir(data.path(QStringLiteral("arh"))).entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    int n = 0;
    for (const QFileInfo& archive : archives) {
        step(progress, QStringLiteral("archive %1 of %2").arg(++n).arg(archives.size()));
        const QString checksum = fileChecksum(archive.filePath());
        // An archive whose name and checksum an earlier backup holds is only referred to;
        // otherwise this backup becomes its holder, e.g. an archive changed since the last backup
        // gets a new checksum and is stored again.
        const QString holder = kept.value(archive.fileName() + QLatin1Char(' ') + checksum, name);
        manifest.archives.insert(archive.fileName(), {checksum, holder});
        if (holder != name)
            continue;
        const QString entry = QStringLiteral("arh/") + archive.fileName();
        // Test archives are compressed already.
        entries << zip::NewEntry{entry, archive.filePath(), {}, true};
        manifest.entries.insert(entry, checksum);
    }
    // Added last, from bytes, once every checksum and holder is known.
    entries << zip::NewEntry{QString::fromLatin1(BackupManifest::kEntryName), {}, manifest.toBytes(), false};

    step(progress, QStringLiteral("writing"));
    const QString path = QDir(backupFolder).filePath(name);
    QString error;
    if (!zip::createWithEntries(path, entries, &error)) {
        // The partial zip is removed, so a failed make leaves no file for backupsIn to list.
        QFile::remove(path);
        throw BackupError(error);
    }
    return path;
}

BackupManifest verify(const QString& backupFile)
{
    // A file without a usable manifest is refused before any entry is hashed.
    const BackupManifest manifest = readManifest(backupFile);
    QHash<QString, QString> sums;
    QString error;
    if (!zip::entryChecksums(backupFile, &sums, &error))
        throw BackupError(QStringLiteral("%1 is damaged: %2").arg(backupFile, error));
    // The manifest lists no entry for itself, so it is dropped before counting; e.g. 5 table files
    // and 2 stored archives give 7 checksums against 7 manifest entries.
    sums.remove(QString::fromLatin1(BackupManifest::kEntryName));
    if (sums.size() != manifest.entries.size())
        throw BackupError(QStringLiteral("%1 is damaged: its entries do not match its manifest").arg(backupFile));
    // Each entry's checksum must match; an entry absent from the zip reads as empty and so
    // differs.
    for (auto it = manifest.entries.cbegin(); it != manifest.entries.cend(); ++it)
        if (sums.value(it.key()) != it.value())
            throw BackupError(
                QStringLiteral("%1 is damaged: %2 does not match its checksum").arg(backupFile, it.key()));

    const QDir folder = QFileInfo(backupFile).dir();
    QHash<QString, QHash<QString, QString>> earlier;
    // Archives held elsewhere are looked up in their earlier backup, whose checksums are read once
    // per holder however many archives it holds.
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
        // The earlier backup must hold arh/<name> with exactly the recorded checksum.
        if (earlier[it->holder].value(QStringLiteral("arh/") + it.key()) != it->checksum)
            throw BackupError(
                QStringLiteral("The earlier backup %1 does not hold %2 as it should").arg(holder, it.key()));
    }
    return manifest;
}

} // namespace station_backup
