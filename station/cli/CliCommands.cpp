/*
 * Dispatches a zentor-cli argument list to a command. An optional leading --folder replaces the
 * default program folder, then the first remaining word picks the command. restore,
 * make-update-key and sign-package run before any data module exists; every other command gets a
 * DataModule on the chosen folder, whose messages go to standard error through StreamDialogs.
 * Usage errors print the message and the usage text and return 2, database errors return 1, and
 * any other exception leaves runCli.
 */
#include "station/cli/CliCommands.h"

#include "common/DbError.h"
#include "station/cli/ArchivesCommand.h"
#include "station/cli/BackupCommands.h"
#include "station/cli/CommandArgs.h"
#include "station/cli/ProbeCommand.h"
#include "station/cli/ReportCommand.h"
#include "station/cli/RunCommand.h"
#include "station/cli/ServersCommand.h"
#include "station/cli/SigningCommands.h"
#include "station/data/DataModule.h"

namespace {

// This text is printed after each usage error, below the error line.
const char kUsage[] = "usage: zentor-cli [--folder DIR] COMMAND ...\n"
                      "  servers set --id N --host H --port P --user U --password PW --database DB --site HOST\n"
                      "              [--ftp-host H --ftp-user U --ftp-password PW --ftp-folder PATH] [--current]\n"
                      "  servers use --id N\n"
                      "  servers list\n"
                      "  run --login NAME --password PW [--lang CODE] [--usb]\n"
                      "      (--patient ID | --new-patient NAME --birth dd.MM.yyyy --sex 1|0)\n"
                      "      --readings FILE --organs G,U,O,P --company ID --kind 1|2\n"
                      "      [--complaints TEXT] [--recommendations] [--earlier HISTORY_ID]\n"
                      "  backup [--to DIR]\n"
                      "  archives unreferenced\n"
                      "  restore --from FILE [--wait SECONDS]\n"
                      "  make-update-key --secret FILE --public FILE\n"
                      "  sign-package --key SECRET_FILE PACKAGE.zip\n"
                      "  probe (--port DEV [--seconds N] | --log FILE)\n"
                      "  report (--history ID | --archive FILE) --pdf OUT.pdf\n";

// Errors of the command line tool land on standard error; boxes have nobody to answer them.
class StreamDialogs : public Dialogs {
public:
    explicit StreamDialogs(QTextStream& err) : m_err(err) {}
    void information(const QString& text) override { m_err << text << "\n"; }
    void warning(const QString& text) override { m_err << text << "\n"; }
    void error(const QString& text) override { m_err << text << "\n"; }
    bool question(const QString& text) override
    {
        // Every question is answered yes, since nobody is there to answer; the question text still
        // goes to standard error.
        m_err << text << "\n";
        return true;
    }

private:
    QTextStream& m_err;
};

} // namespace

int runCli(const QStringList& argsIn, const QString& defaultFolder, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    QString folder = defaultFolder;
    try {
        // --folder is recognised only as the very first argument. For example, "--folder DIR
        // backup" drops two words and leaves backup as the command, while "--folder" alone is a
        // usage error.
        if (args.value(0) == QLatin1String("--folder")) {
            if (args.size() < 2)
                throw CommandArgs::UsageError(QStringLiteral("--folder needs a value"));
            folder = args[1];
            args = args.mid(2);
        }
        const QString command = args.value(0);
        // These three commands are dispatched before the data module is built, so they never
        // construct one for the folder.
        if (command == QLatin1String("restore"))
            return runRestoreCommand(folder, args.mid(1), out, err);
        if (command == QLatin1String("make-update-key"))
            return runMakeUpdateKeyCommand(args.mid(1), out, err);
        if (command == QLatin1String("sign-package"))
            return runSignPackageCommand(args.mid(1), out, err);
        // Because the dialogs are declared before data, they are destroyed after the data module
        // that was built with them.
        StreamDialogs dialogs(err);
        DataModule data(folder, dialogs);
        if (command == QLatin1String("servers"))
            return runServersCommand(data, args.mid(1), out);
        if (command == QLatin1String("archives"))
            return runArchivesCommand(data, args.mid(1), out);
        if (command == QLatin1String("backup"))
            return runBackupCommand(data, args.mid(1), out, err);
        if (command == QLatin1String("run"))
            return runRunCommand(data, args.mid(1), out, err);
        if (command == QLatin1String("probe"))
            return runProbeCommand(data, args.mid(1), out, err);
        if (command == QLatin1String("report"))
            return runReportCommand(data, args.mid(1), out, err);
        // An empty argument list, or one holding only "--folder DIR", ends here with "no command
        // given".
        throw CommandArgs::UsageError(command.isEmpty() ? QStringLiteral("no command given")
                                                        : QStringLiteral("unknown command '%1'").arg(command));
    } catch (const CommandArgs::UsageError& e) {
        // Exit code 2 with the usage text separates misuse from exit code 1, which means a failed
        // database operation.
        err << "zentor-cli: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const db::Error& e) {
        err << "zentor-cli: " << e.message() << "\n";
        return 1;
    }
}
