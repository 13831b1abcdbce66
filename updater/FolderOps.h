#pragma once

#include <QString>

// The updater's file work inside the program folder.
namespace folderops {

// Deletes everything inside folder, subfolders first, and the folder itself when asked to.
// Returns the text of the last failure at the folder's own level: fileErrorText + " " + path for
// a file, "Unable to delete directory:" + path for a subfolder; empty when nothing failed.
// Symbolic links are removed as links, never followed.
QString deleteFolder(const QString& folder, bool removeSelf, const QString& fileErrorText);

// Creates the folder and every missing folder above it.
bool createFolder(const QString& path);

// base + "/" + relative (backslashes of a Windows-made package read as separators), or an empty
// text when the result would lie outside base or the text holds a NUL character. An empty
// relative path gives base itself.
QString resolveInside(const QString& base, const QString& relative);

// Copies a file over an existing one through a temporary copy renamed into place, so a failed
// copy never leaves the target half written; permissions (the run bit) are kept.
bool copyReplacing(const QString& from, const QString& to);
// Moves a file onto another path, replacing a file there.
bool moveReplacing(const QString& from, const QString& to);

} // namespace folderops
