#pragma once

#include "station/backup/StationBackup.h"

class DataModule;
class QWidget;

// Backups and restores the operator asks for from the main window's menu.
namespace backup_on_demand {

// Makes a backup with station_backup::backUp under a progress window, the window staying
// responsive, and reports the outcome.
void backUp(QWidget* parent, DataModule& data, const QString& title);
// Lets the operator choose a backup, checks it under a progress window and asks before going
// on; true when a new station has been asked to restore it once this one has closed.
bool requestRestore(QWidget* parent, DataModule& data, const QString& title);

} // namespace backup_on_demand
