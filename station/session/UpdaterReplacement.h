#pragma once

#include <QString>

// An update package cannot overwrite the updater that runs it, so it leaves the new updater
// as "tavrix.new"; the station puts it in place at its next start. The new file is copied
// beside the updater, given the run bit and renamed over it, so at no moment is there no
// updater. Nothing is reported: on any failure both files stay as they were and the next
// start tries again. Returns whether the replacement was made.
bool replacePendingUpdater(const QString& programFolder);
