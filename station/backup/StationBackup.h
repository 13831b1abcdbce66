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

// The backup folder when none is set: beside the program folder, so that losing the folder does
// not lose its backups.
QString defaultFolder(const QString& programFolder);

// Makes a backup of the station whose local database the data module has open (it is opened
// when it is not). The tables are copied while a global read lock holds every statement back;
// archives already kept by a backup in the folder are referred to, not copied again.
// Returns the new file's path.
QString make(DataModule& data, const QString& backupFolder, const Progress& progress = {});

// Checks every checksum of the backup and of the earlier backups it refers to; the manifest.
BackupManifest verify(const QString& backupFile);

// Restores the backup over the program folder: checked first, refused for a newer release or
// while a station, the updater or a tool holds the folder; built as a new folder beside the old
// one, then swapped in. The old folder stays as "<folder>.before-restore-<time>"; its path is
// returned.
QString restore(const QString& programFolder, const QString& backupFile, const Progress& progress = {});

} // namespace station_backup
