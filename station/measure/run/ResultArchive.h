#pragma once

#include <QString>

namespace zip {
class DeflateAhead;
}

class DataModule;
class Dialogs;

// The result folder TD/ and the archives of completed tests in arh/.
namespace result_archive {

// The archive name of a run: the stamp of TD/date.ini's modification time, "_", the operator's
// id; empty when the results file is missing. A name already taken in arh/ gets a suffix
// ("-2", "-3" ...) so that a second run in the same minute never replaces the first archive.
QString archiveName(const QString& programFolder, int operatorId);

// Packs every file of TD/ into arh/<name>.zip (deflate level 9, bare entry names), written
// under a temporary name and renamed into place. Returns false with the error text.
// With files compressed ahead, only the rest is compressed now.
bool pack(const QString& programFolder, const QString& name, QString* error, zip::DeflateAhead* ahead = nullptr);

// Opening a stored result: empties TD/, extracts arh/<fileName> into it and shows it (the
// results viewer). Messages: "Not create dir TD", or U54/U55 when the archive is missing. Returns true
// when the result was opened.
bool openStored(DataModule& data, const QString& fileName);

} // namespace result_archive
