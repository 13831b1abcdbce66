/*
 * Backup and restore commands: backup prints the file that station_backup::make writes, and
 * restore prints the outcome file of restore_on_start::run. Both show progress as lines on
 * standard error and exit 1 on failure.
 */
#include "station/cli/BackupCommands.h"

#include "station/backup/RestoreOnStart.h"
#include "station/backup/StationBackup.h"
#include "station/cli/CliCall.h"
#include "station/data/DataModule.h"

namespace {

station_backup::Progress progressLines(QTextStream& err)
{
    // The callback captures err by reference, so the stream must outlive it; flushing shows each
    // step as soon as it begins.
    return [&err](const QString& step) {
        err << "... " << step << "\n";
        err.flush();
    };
}

int fail(QTextStream& err, const QString& message)
{
    err << "zentor-cli: " << message << "\n";
    return 1;
}

} // namespace

int runBackupCommand(CliCall& call)
{
    DataModule& data = call.station();
    const QString folder = call.args().value("to", station_backup::defaultFolder(data.session().folder()));
    try {
        call.out() << station_backup::make(data, folder, progressLines(call.err())) << "\n";
        return 0;
    } catch (const station_backup::BackupError& e) {
        return fail(call.err(), e.message());
    }
}

// --wait: how long to wait for a station, the updater or a tool to leave the folder first.
int runRestoreCommand(CliCall& call)
{
    const CommandArgs& a = call.args();
    // --wait is given in seconds and turned into milliseconds, so 30 becomes 30000; without it the
    // wait is 0.
    const station_backup::Outcome outcome = restore_on_start::run(
        call.folder(), a.required("from"), a.integer("wait", 0) * 1000, progressLines(call.err()));
    if (outcome.file.isEmpty())
        return fail(call.err(), outcome.error);
    call.out() << outcome.file << "\n";
    return 0;
}
