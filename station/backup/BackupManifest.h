#pragma once

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>

// What a backup file holds, as its entry "manifest.ini": the station's release, when and for
// which operator it was made, the register's counts, the SHA-256 of every other entry, and every
// archive of arh/ with its checksum and the backup file that holds it (this one or an earlier
// one in the same folder, so an archive is kept once however many backups refer to it).
struct BackupManifest {
    static constexpr const char* kEntryName = "manifest.ini";

    struct Archive {
        QString checksum;
        QString holder; // file name of the backup that holds "arh/<name>"
    };

    QString release;
    QDateTime made;
    QString operatorNumber;
    int patients = 0;
    int tests = 0;
    QMap<QString, QString> entries;  // entry name -> checksum
    QMap<QString, Archive> archives; // archive file name -> where it is kept

    QByteArray toBytes() const;
    static bool fromBytes(const QByteArray& bytes, BackupManifest* manifest);
};
