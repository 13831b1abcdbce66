#pragma once

#include "station/backup/StationBackup.h"

class DataModule;

// A backup the operator asked for, made with station_backup::backUp; the outcome goes to the
// operator through the data module's dialogs.
namespace backup_on_demand {

// Tells the operator where the backup was written, or why none was made.
void report(DataModule& data, const station_backup::Outcome& outcome);

} // namespace backup_on_demand
