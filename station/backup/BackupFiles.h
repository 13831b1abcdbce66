#pragma once

#include "station/backup/BackupManifest.h"
#include "station/backup/StationBackup.h"

#include <QString>

// What making and restoring backups share.
namespace station_backup::files {

// Reports a step when someone listens.
void step(const Progress& progress, const QString& text);
// The SHA-256 of a file as hex; BackupError when it cannot be read.
QString fileChecksum(const QString& path);
// The manifest of a backup file; BackupError when it is no backup or damaged.
BackupManifest readManifest(const QString& backupFile);

} // namespace station_backup::files
