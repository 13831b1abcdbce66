#include "station/cli/BackupCommands.h"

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

int fail(QTextStream& err, const station_backup::BackupError& e)
{
    err << "zentor-cli: " << e.message() << "\n";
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
        return fail(err, e);
    }
}

int runRestoreCommand(const QString& folder, const QStringList& args, QTextStream& out, QTextStream& err)
{
    const CommandArgs a(args, {"from"}, {});
    try {
        out << station_backup::restore(folder, a.required("from"), progressLines(err)) << "\n";
        return 0;
    } catch (const station_backup::BackupError& e) {
        return fail(err, e);
    }
}
