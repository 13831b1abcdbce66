/*
 * Names, writes and reopens the zip archives under arh/ that hold the files of TD/. archiveName
 * must run while TD/date.ini is there, because the name comes from that file's modification time.
 * pack zips TD/ under that name, and openStored unpacks a stored archive back into TD/ and shows
 * it.
 */
#include "station/measure/run/ResultArchive.h"

#include "common/FileOps.h"
#include "common/NumberText.h"
#include "common/ZipArchive.h"
#include "common/ZipWriter.h"
#include "station/data/DataModule.h"
#include "station/measure/run/ResultView.h"

#include <QDir>
#include <QFileInfo>

namespace result_archive {

QString archiveName(const QString& programFolder, int operatorId)
{
    const QDir folder(programFolder);
    const QFileInfo results(folder.filePath(QStringLiteral("TD/date.ini")));
    if (!results.exists())
        return QString();
    const QString base = numtext::fileStamp(results.lastModified()) + QLatin1Char('_') + QString::number(operatorId);
    QString name = base;
    // A name already taken gets a suffix counting up from 2: when base_17.zip exists the next name
    // is base_17-2, then base_17-3.
    for (int n = 2; QFileInfo::exists(folder.filePath(QStringLiteral("arh/") + name + QStringLiteral(".zip"))); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

bool pack(const QString& programFolder, const QString& name, QString* error, zip::DeflateAhead* ahead)
{
    const QDir folder(programFolder);
    const QDir td(folder.filePath(QStringLiteral("TD")));
    QStringList files;
    // Only files directly in TD are packed, hidden ones included and sorted by name; subfolders
    // are left out.
    for (const QFileInfo& entry : td.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files << entry.filePath();
    const QString archive = folder.filePath(QStringLiteral("arh/") + name + QStringLiteral(".zip"));
    return ahead ? ahead->write(archive, files, error) : zip::create(archive, files, error);
}

bool openStored(DataModule& data, const QString& fileName)
{
    const QString td = data.path(QStringLiteral("TD"));
    // TD is emptied before the archive is checked, so a missing archive still clears the pages
    // shown before.
    if (!fileops::recreateFolder(td)) {
        data.dialogs().error(QStringLiteral("Not create dir TD"));
        return false;
    }
    const QString archive = data.path(QStringLiteral("arh/") + fileName);
    if (fileName.isEmpty() || !QFileInfo(archive).isFile()) {
        data.dialogs().warning(data.session().u(Message::ArchiveMissing) + QStringLiteral("\r\n")
                               + data.session().u(Message::ArchiveMissingSecondLine));
        return false;
    }
    QString error;
    if (!zip::extractAll(archive, td, &error)) {
        data.dialogs().error(error);
        return false;
    }
    result_view::show(td);
    return true;
}

} // namespace result_archive
