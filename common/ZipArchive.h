#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// ZIP archives on libzip. Failures return false with a text for the user in *error.
namespace zip {

// Creates the archive (replacing any file of that name) from the given files, each stored
// under its bare file name, deflated at level 9. Written under a temporary name and renamed
// into place, so a crash never leaves a truncated archive under the real name.
bool create(const QString& archivePath, const QStringList& files, QString* error);

// Entry names in archive order.
bool entries(const QString& archivePath, QStringList* names, QString* error);

// Extracts every entry below targetFolder, creating subfolders. An archive holding an entry
// whose path would land outside targetFolder (absolute, "..", symbolic links) is refused as a
// whole before anything is written, and the error names the entry.
bool extractAll(const QString& archivePath, const QString& targetFolder, QString* error);
// Extracts one entry (by name) into targetFolder under its bare file name.
bool extractOne(const QString& archivePath, const QString& entryName, const QString& targetFolder, QString* error);

// One entry of a new archive: its name inside (folders separated by "/") and either a file or
// the bytes it holds. Stored entries are for data that is compressed already.
struct NewEntry {
    QString name;
    QString file;
    QByteArray bytes;
    bool store = false;
};
// Creates the archive from the entries in the given order. It is written as "<name>.part",
// synced, renamed into place and its folder synced, so neither a kill nor a power cut leaves a
// file under the real name that is not whole.
bool createWithEntries(const QString& archivePath, const QList<NewEntry>& entries, QString* error);
// The SHA-256 (lower-case hex) of every entry's content, read through; a damaged entry fails.
bool entryChecksums(const QString& archivePath, QHash<QString, QString>* sums, QString* error);
// One entry's content; *modified, when given, gets the time the archive records for it
// (invalid when unknown).
bool readEntry(const QString& archivePath, const QString& entryName, QByteArray* bytes, QString* error,
               QDateTime* modified = nullptr);

} // namespace zip
