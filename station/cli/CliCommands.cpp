#include "station/cli/CliCommands.h"

#include "common/DbError.h"
#include "station/cli/CliCall.h"
#include "station/cli/CliCommand.h"
#include "station/cli/CliCompletion.h"
#include "station/cli/CliHelp.h"
#include "station/cli/CliManual.h"

namespace {

// The command whose words the arguments start with; a usage error when there is none.
const CliCommand& commandOf(const QStringList& args)
{
    QStringList seconds;
    for (const CliCommand& command : cliCommands()) {
        if (command.words.first() != args.value(0))
            continue;
        if (command.words.size() == 1 || command.words.at(1) == args.value(1))
            return command;
        seconds << command.words.at(1);
    }
    if (args.isEmpty())
        throw CommandArgs::UsageError(QStringLiteral("no command given"));
    if (!seconds.isEmpty())
        throw CommandArgs::UsageError(
            QStringLiteral("%1 needs one of: %2").arg(args.first(), seconds.join(QStringLiteral(", "))));
    throw CommandArgs::UsageError(QStringLiteral("unknown command '%1'").arg(args.first()));
}

// "help", "help COMMAND", and the manual page and completion the package installs.
int printHelp(const QStringList& args, QTextStream& out)
{
    if (args == QStringList{QStringLiteral("--man")})
        out << cli_manual::page();
    else if (args == QStringList{QStringLiteral("--bash-completion")})
        out << cli_completion::bashScript();
    else if (args.isEmpty())
        out << cli_help::page();
    else
        out << cli_help::commandPage(commandOf(args));
    return 0;
}

int runCommand(const QStringList& args, const QString& folder, QTextStream& out, QTextStream& err)
{
    const CliCommand& command = commandOf(args);
    const QStringList rest = args.mid(int(command.words.size()));
    if (rest.contains(QLatin1String("--help"))) {
        out << cli_help::commandPage(command);
        return 0;
    }
    CliCall call(CommandArgs(rest, command), folder, out, err);
    return command.run(call);
}

} // namespace

int runCli(const QStringList& argsIn, const QString& defaultFolder, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    QString folder = defaultFolder;
    try {
        if (args.value(0) == QLatin1String("--folder")) {
            if (args.size() < 2)
                throw CommandArgs::UsageError(QStringLiteral("--folder needs a value"));
            folder = args[1];
            args = args.mid(2);
        }
        const QString first = args.value(0);
        if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help"))
            return printHelp(args.mid(1), out);
        if (first == QLatin1String("--version")) {
            out << cli_help::version(folder);
            return 0;
        }
        return runCommand(args, folder, out, err);
    } catch (const CommandArgs::UsageError& e) {
        err << "zentor-cli: " << e.what() << "\n"
            << cli_help::shortUsage() << "Run 'zentor-cli --help' for the commands and their options.\n";
        return 2;
    } catch (const db::Error& e) {
        err << "zentor-cli: " << e.message() << "\n";
        return 1;
    }
}
