/*
 * Hands a restore to a fresh process: request starts the program folder's station with --restore
 * and the absolute backup path, requestedBackup finds that path among the new process's arguments,
 * and run waits for the folder to be free, then restores. The starter can be replaced so the
 * launch goes elsewhere than a detached process.
 */
#include "station/backup/RestoreOnStart.h"

#include "common/EmbeddedServer.h"
#include "station/backup/StationRestore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace restore_on_start {

namespace {

const QString kOption = QStringLiteral("--restore");

Starter& starter()
{
    // Empty until setStarter is called; request then starts a detached process.
    static Starter current;
    return current;
}

} // namespace

void setStarter(Starter replacement) { starter() = std::move(replacement); }

bool request(const QString& programFolder, const QString& backupFile)
{
    const QString program = QDir(programFolder).filePath(QStringLiteral("zentor"));
    // Absolute, because the new process runs in the program folder, where a relative path would
    // resolve differently.
    const QStringList arguments{kOption, QFileInfo(backupFile).absoluteFilePath()};
    if (starter())
        return starter()(program, arguments);
    return QProcess::startDetached(program, arguments, programFolder);
}

QString requestedBackup(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(kOption);
    // The argument after the option; an option with nothing after it gives empty.
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

station_backup::Outcome run(const QString& programFolder, const QString& backupFile, int waitMs,
                            const station_backup::Progress& progress)
{
    if (waitMs > 0 && db::EmbeddedServer::isHeldElsewhere(programFolder)) {
        if (progress)
            progress(QStringLiteral("waiting for the station, the updater or a tool to leave the folder"));
        const QDeadlineTimer deadline(waitMs);
        // Polled every 100 ms while events are processed; once the deadline passes the restore is
        // tried anyway.
        while (db::EmbeddedServer::isHeldElsewhere(programFolder) && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
    }
    try {
        return {station_backup::restore(programFolder, backupFile, progress), QString()};
    } catch (const station_backup::BackupError& e) {
        return {QString(), e.message()};
    }
}

} // namespace restore_on_start
