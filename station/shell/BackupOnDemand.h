#pragma once

#include "station/backup/StationBackup.h"

class DataModule;

// A backup the operator asks for: made into the folder of base/tavrix.ini, then rotated like the
// automatic ones. The outcome goes to the operator through the data module's dialogs: where the
// backup was written, or why none was made.
namespace backup_on_demand {

struct Outcome {
    QString file;  // the new backup, empty when none was made
    QString error; // why none was made
};

// Makes the backup and rotates; no dialogs, so a progress window can close before the report.
Outcome make(DataModule& data, const station_backup::Progress& progress = {});
// Tells the operator where the backup was written, or the error.
void report(DataModule& data, const Outcome& outcome);

// The help menu entry's text in the station's language.
QString entryText(DataModule& data);

} // namespace backup_on_demand
