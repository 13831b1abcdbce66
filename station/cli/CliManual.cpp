/*
 * Produces the zentor-cli(1) manual page in man(7) markup from the same command table and cli_help
 * constants that build the help text. Command entries, the description, the folder option and the
 * exit codes therefore come from one source. Table text passes through roff before it is placed
 * after a macro, and each command's options are indented under its entry with .RS and .RE. The
 * fixed parts (synopsis, files, see also) are written literally, with their hyphens already
 * escaped.
 */
#include "station/cli/CliManual.h"

#include "station/cli/CliHelp.h"

namespace {

// Text as roff takes it literally: backslashes escaped, hyphens as minus signs (options are
// typed with them), a line that would start with a control character protected.
QString roff(const QString& text)
{
    QString escaped = text;
    // Backslashes must be escaped first; escaping hyphens first would turn the backslash of each
    // new "\-" into "\e-".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // A leading '.' or '\'' would make troff read the line as a request. The zero-width "\&" in
    // front stops that.
    if (escaped.startsWith(QLatin1Char('.')) || escaped.startsWith(QLatin1Char('\'')))
        escaped.prepend(QStringLiteral("\\&"));
    return escaped;
}

QString taggedParagraph(const QString& tag, const QString& text)
{
    return QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(tag), roff(text));
}

QString commands()
{
    QString text = QStringLiteral(".SH COMMANDS\n");
    for (const CliCommand& command : cliCommands()) {
        text += taggedParagraph(cli_help::usageLine(command), command.summary);
        // A command without options gets no .RS/.RE pair, so no empty indented block appears.
        if (command.options.isEmpty())
            continue;
        text += QStringLiteral(".RS\n");
        for (const CliOption& option : command.options)
            text += taggedParagraph(QLatin1String("--") + option.name
                                        + (option.isFlag() ? QString() : QLatin1Char(' ') + option.value),
                                    option.help);
        text += QStringLiteral(".RE\n");
    }
    return text;
}

QString exitStatus()
{
    QString text = QStringLiteral(".SH EXIT STATUS\n");
    for (const cli_help::ExitCode& exit : cli_help::kExitCodes)
        text += taggedParagraph(QString::number(exit.code), QLatin1String(exit.meaning));
    return text;
}

} // namespace

namespace cli_manual {

QString page()
{
    // The fixed markup below is already escaped and is not passed through roff; only kDescription
    // is, filling %1. Each tagged paragraph escapes its own text.
    const CliOption& folder = cli_help::kFolderOption;
    return QStringLiteral(".TH ZENTOR\\-CLI 1 \"\" \"zentor\" \"User Commands\"\n"
                          ".SH NAME\nzentor\\-cli \\- the Zentor station without a window\n"
                          ".SH SYNOPSIS\n.B zentor\\-cli\n[\\fB\\-\\-folder\\fR \\fIDIR\\fR] \\fICOMMAND\\fR "
                          "[\\fIOPTIONS\\fR]\n.br\n.B zentor\\-cli help\n[\\fICOMMAND\\fR]\n.br\n"
                          ".B zentor\\-cli\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n"
                          ".SH DESCRIPTION\n%1\n.PP\nInstalled from the package, \\fBzentor\\-cli\\fR works on the "
                          "user's station folder, \\fI~/.local/share/zentor/station\\fR, unless \\fB\\-\\-folder\\fR "
                          "names another.\n.SH OPTIONS\n")
               .arg(roff(QLatin1String(cli_help::kDescription)))
        + taggedParagraph(QLatin1String("--") + folder.name + QLatin1Char(' ') + folder.value, folder.help)
        + taggedParagraph(QStringLiteral("--help"), QStringLiteral("the commands, their options and the exit codes"))
        + taggedParagraph(QStringLiteral("--version"),
                          QStringLiteral("the release of the program folder and the "
                                         "build of the tool"))
        + commands() + exitStatus()
        + QStringLiteral(".SH FILES\n.TP\n.I ~/.local/share/zentor/station\nthe user's station folder\n"
                         ".TP\n.I /opt/zentor/station\nthe pristine program folder of the package\n"
                         ".SH SEE ALSO\n.BR zentor (1),\n.BR tavrix (1)\n");
}

} // namespace cli_manual
