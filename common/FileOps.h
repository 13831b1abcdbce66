#pragma once

#include <QByteArray>
#include <QString>

namespace fileops {

// Empties a folder the way the station does: deletes the whole tree, then creates it again.
bool recreateFolder(const QString& path);
// Deletes a folder tree; a missing folder counts as deleted.
bool removeTree(const QString& path);
// Writes through a temporary file in the same folder, renamed into place.
bool writeAtomically(const QString& path, const QByteArray& content);
// True when path (after resolving "." and "..", not following links) lies inside base; base
// itself is not inside. Relative paths are taken from the current folder.
bool isInside(const QString& base, const QString& path);

} // namespace fileops
