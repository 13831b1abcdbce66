#pragma once

#include <QString>

// The page templates are unpacked into img/tmp/ at every run. Inflating the template archive
// (some 150 MB of bitmaps) cost a third of a second per run, so its files are kept unpacked in a
// folder beside it, made again whenever the archive's size or date changes (an update replaces
// it), and linked from there.
namespace template_cache {

// Fills target (which must exist and be empty) with the archive's files. False with the reason
// in *error.
bool unpack(const QString& archive, const QString& target, QString* error);

// The folder that keeps the archive's files.
QString cacheFolder(const QString& archive);

} // namespace template_cache
