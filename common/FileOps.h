#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace fileops {

// Empties a folder the way the station does: deletes the whole tree, then creates it again.
bool recreateFolder(const QString& path);
// Deletes a folder tree; a missing folder counts as deleted.
bool removeTree(const QString& path);
// Writes through a temporary file in the same folder, synced, renamed into place, and the folder
// synced: after a power cut the file holds either the old content or the new, whole.
bool writeAtomically(const QString& path, const QByteArray& content);
// Commits a save file (which syncs its content before the rename) and then syncs its folder, so
// that the new name survives a power cut too. False when either step fails.
bool commitDurably(QSaveFile& file);
// Forces a file's content, or a folder's entries (names created, renamed or removed in it), to
// the disk. False when the path cannot be opened or the sync fails.
bool syncFile(const QString& path);
bool syncFolder(const QString& path);
// Syncs every file and folder of a tree, the tree's own folder last.
bool syncTree(const QString& path);
// Renames and then syncs the folders of both names.
bool renameDurably(const QString& from, const QString& to);
// True when path (after resolving "." and "..", not following links) lies inside base; base
// itself is not inside. Relative paths are taken from the current folder.
bool isInside(const QString& base, const QString& path);

} // namespace fileops
