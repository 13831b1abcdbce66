/*
 * Helpers shared by making and restoring backups: progress reporting, file checksums and reading a
 * backup's manifest, with failures raised as BackupError.
 */
#include "station/backup/BackupFiles.h"

#include "common/ZipArchive.h"

#include <QCryptographicHash>
#include <QFile>

namespace station_backup::files {

void step(const Progress& progress, const QString& text)
{
    // An empty Progress means nobody listens, and the step is dropped.
    if (progress)
        progress(text);
}

QString fileChecksum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashes the whole open file; the hex digest is 64 lowercase characters.
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

BackupManifest readManifest(const QString& backupFile)
{
    QByteArray bytes;
    QString error;
    BackupManifest manifest;
    // A missing entry and unparsable contents give the same error.
    if (!zip::readEntry(backupFile, QString::fromLatin1(BackupManifest::kEntryName), &bytes, &error)
        || !BackupManifest::fromBytes(bytes, &manifest))
        throw BackupError(QStringLiteral("%1 is no station backup or is damaged").arg(backupFile));
    return manifest;
}

} // namespace station_backup::files
