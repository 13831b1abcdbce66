#pragma once

#include <QString>
#include <QStringList>

namespace zip {

// Writes a new archive of the given files, each under its bare name, deflated at level 9 by
// libdeflate and flagged as maximal compression. The files are compressed side by side on every
// core, then written in the given order through a temporary file renamed into place. False with
// the reason in *error; nothing is left behind.
bool writeDeflated(const QString& archivePath, const QStringList& files, QString* error);

} // namespace zip
