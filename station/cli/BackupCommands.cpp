#include "station/cli/BackupCommands.h"

#include "station/backup/RestoreOnStart.h"
#include "station/backup/StationBackup.h"
#include "station/cli/CommandArgs.h"
#include "station/data/DataModule.h"

namespace {

station_backup::Progress progressLines(QTextStream& err)
{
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

int runBackupCommand(DataModule& data, const QStringList& args, QTextStream& out, QTextStream& err)
{
    const CommandArgs a(args, {"to"}, {});
    const QString folder = a.value("to", station_backup::defaultFolder(data.session().folder()));
    try {
        out << station_backup::make(data, folder, progressLines(err)) << "\n";
        return 0;
    } catch (const station_backup::BackupError& e) {
        return fail(err, e.message());
    }
}

// --wait: how long to wait for a station, the updater or a tool to leave the folder first.
int runRestoreCommand(const QString& folder, const QStringList& args, QTextStream& out, QTextStream& err)
{
    const CommandArgs a(args, {"from", "wait"}, {});
    const QString backup = a.required("from");
    const station_backup::Outcome outcome =
        restore_on_start::run(folder, backup, a.integer("wait", 0) * 1000, progressLines(err));
    if (outcome.file.isEmpty())
        return fail(err, outcome.error);
    out << outcome.file << "\n";
    return 0;
}
