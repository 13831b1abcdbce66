#pragma once

#include <QString>

// The results file of a patient's earlier test, which the pages of a repeat test compare with.
namespace earlier {

// The archive of an earlier test: arh/ + its file name, when that is an existing file.
QString archiveOf(const QString& programFolder, const QString& fileName);

// Extracts the entry date.ini of the archive to target (base/sdate.ini), replacing it only
// once the entry has been read whole. False with the reason in *error.
bool extractResults(const QString& archive, const QString& target, QString* error);

} // namespace earlier
