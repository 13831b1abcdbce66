#pragma once

#include "station/backup/StationBackup.h"

#include <QStringList>
#include <functional>

// Restoring a backup from the window. A running station holds its folder, so the window only
// checks the backup and starts a new station with "--restore FILE"; that one waits until the old
// station has closed, restores, and then signs in as usual from the restored folder.
namespace restore_on_start {

// Starts a program detached from this one; true when it started.
using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;
void setStarter(Starter starter);

// Starts the station of the program folder that will restore the backup once this one is closed.
bool request(const QString& programFolder, const QString& backupFile);

// The backup a station was started to restore; empty when it was started as usual.
QString requestedBackup(const QStringList& arguments);

// Waits up to waitMs for the station, the updater or a tool to leave the folder, then restores.
// The outcome's file is where the old folder was kept.
station_backup::Outcome run(const QString& programFolder, const QString& backupFile, int waitMs,
                            const station_backup::Progress& progress = {});

} // namespace restore_on_start
