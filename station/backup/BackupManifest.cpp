/*
 * Turns a BackupManifest into INI text and back. The Backup section holds the release, time,
 * operator and counts, Entries maps names to checksums, and Archives values join checksum and
 * holder with one space. fromBytes fills a local copy and assigns it to the caller's manifest only
 * when every part passes, so a rejected manifest leaves the caller's object as it was.
 */
#include "station/backup/BackupManifest.h"

#include "common/IniDocument.h"

namespace {
const QString kBackup = QStringLiteral("Backup");
const QString kEntries = QStringLiteral("Entries");
const QString kArchives = QStringLiteral("Archives");
} // namespace

QByteArray BackupManifest::toBytes() const
{
    IniDocument doc;
    doc.writeString(kBackup, QStringLiteral("release"), release);
    // ISO format, the same one fromBytes parses it back with.
    doc.writeString(kBackup, QStringLiteral("made"), made.toString(Qt::ISODate));
    doc.writeString(kBackup, QStringLiteral("operator"), operatorNumber);
    doc.writeInteger(kBackup, QStringLiteral("patients"), patients);
    doc.writeInteger(kBackup, QStringLiteral("tests"), tests);
    // The archives count is written, but fromBytes does not read it back.
    doc.writeInteger(kBackup, QStringLiteral("archives"), int(archives.size()));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        doc.writeString(kEntries, it.key(), it.value());
    for (auto it = archives.cbegin(); it != archives.cend(); ++it)
        doc.writeString(kArchives, it.key(), it->checksum + QLatin1Char(' ') + it->holder);
    return doc.toBytes();
}

bool BackupManifest::fromBytes(const QByteArray& bytes, BackupManifest* manifest)
{
    const IniDocument doc = IniDocument::fromBytes(bytes);
    if (!doc.hasSection(kBackup))
        return false;
    BackupManifest m;
    m.release = doc.readString(kBackup, QStringLiteral("release"), QString());
    m.made = QDateTime::fromString(doc.readString(kBackup, QStringLiteral("made"), QString()), Qt::ISODate);
    m.operatorNumber = doc.readString(kBackup, QStringLiteral("operator"), QString());
    m.patients = doc.readInteger(kBackup, QStringLiteral("patients"), 0);
    m.tests = doc.readInteger(kBackup, QStringLiteral("tests"), 0);
    for (const QString& name : doc.keys(kEntries))
        m.entries.insert(name, doc.readString(kEntries, name, QString()));
    for (const QString& name : doc.keys(kArchives)) {
        // A holder name containing a space splits into more than two parts and rejects the whole
        // manifest.
        const QStringList parts = doc.readString(kArchives, name, QString()).split(QLatin1Char(' '));
        if (parts.size() != 2)
            return false;
        m.archives.insert(name, {parts[0], parts[1]});
    }
    // A release and a parseable time are required; counts default to 0 when absent.
    if (m.release.isEmpty() || !m.made.isValid())
        return false;
    *manifest = m;
    return true;
}
