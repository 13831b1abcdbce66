#pragma once

#include "station/backup/BackupManifest.h"

#include <QString>
#include <functional>

class DataModule;

// Backups of a station's own data: the local database's tables and the test archives of arh/,
// one file per backup in a backup folder. Errors are thrown as BackupError with a text for the
// operator; nothing half-made is left under a backup's name.
namespace station_backup {

struct BackupError : std::runtime_error {
    explicit BackupError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

using Progress = std::function<void(const QString& step)>;

// Section [Backup] of base/tavrix.ini.
struct Settings {
    bool automatic = true; // auto: a backup when the station closes and the last is old enough
    QString folder;        // folder: where backups are kept
    int everyHours = 24;   // every_hours
    int keepDaily = 7;     // keep_daily, keep_weekly, keep_monthly: what rotation keeps
    int keepWeekly = 4;
    int keepMonthly = 12;

    static Settings read(const QString& programFolder);
};

// The backup folder when none is set: beside the program folder, so that losing the folder does
// not lose its backups.
QString defaultFolder(const QString& programFolder);

// Makes a backup of the station whose local database the data module has open (it is opened
// when it is not). The tables are copied while a global read lock holds every statement back;
// archives already kept by a backup in the folder are referred to, not copied again.
// Returns the new file's path.
QString make(DataModule& data, const QString& backupFolder, const Progress& progress = {});

// The backups of a folder, newest first, with their manifests; damaged ones are left out.
QList<QPair<QString, BackupManifest>> backupsIn(const QString& backupFolder);

// Whether the station should make a backup now: automatic backups on and the newest older than
// the setting.
bool isDue(const Settings& settings, const QDateTime& now);

// Deletes the backups rotation does not keep: the newest of each of the last keepDaily days,
// keepWeekly weeks and keepMonthly months, and every backup a kept one takes archives from.
// Returns the deleted files.
QStringList rotate(const Settings& settings);

// A backup made and the folder rotated, as the station does on closing and on demand; errors come
// back as text, so a window can close its progress display before it reports.
struct Outcome {
    QString file;  // the new backup, empty when none was made
    QString error; // why none was made
};
Outcome backUp(DataModule& data, const Settings& settings, const Progress& progress = {});

// Checks every checksum of the backup and of the earlier backups it refers to; the manifest.
BackupManifest verify(const QString& backupFile);

} // namespace station_backup
