#pragma once

#include "station/backup/StationBackup.h"

#include <QString>
#include <functional>

class QWidget;

// Long backup work done in the window's thread, shown in a progress window with no cancel
// button: modal over the parent when there is one. The work reports its steps, which also keeps
// the windows painted.
void withProgressWindow(QWidget* parent, const QString& name, const QString& title,
                        const std::function<void(const station_backup::Progress&)>& work);
