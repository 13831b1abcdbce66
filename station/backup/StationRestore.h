#pragma once

#include "station/backup/StationBackup.h"

// Restores of a station from its backups.
namespace station_backup {

// Whether the backup may be restored into the program folder: every checksum right and made by
// this release or an earlier one. The manifest; BackupError otherwise.
BackupManifest checkRestorable(const QString& programFolder, const QString& backupFile, const Progress& progress = {});

// Restores the backup over the program folder: checked first, refused for a newer release or
// while a station, the updater or a tool holds the folder; built as a new folder beside the old
// one, then swapped in. The old folder stays as "<folder>.before-restore-<time>"; its path is
// returned.
QString restore(const QString& programFolder, const QString& backupFile, const Progress& progress = {});

} // namespace station_backup
