/*
 * Builds the usage lines, the full help page, each command's help page and the version line from
 * the command table, together with the constants defined here, which the manual page reads as
 * well. Options are rendered through optionText and inBranch. Options that share a nonzero choice
 * number are gathered into one parenthesised group of alternatives. Long entries go through
 * wrapped, which breaks them at spaces to fit 79 columns. version reads the release from the
 * folder's settings only when base/tavrix.ini exists there.
 */
#include "station/cli/CliHelp.h"

#include "common/StationSettings.h"

#include <QFileInfo>
#include <QMap>

namespace cli_help {

const char* const kDescription = "zentor-cli runs the Zentor station's logic without a window, for installers, "
                                 "automation and benchmarks: whole tests, look-ups and exports of the local "
                                 "register, backups, the server list, probe checks and update signing.";

// Help and manual both print the codes in this array order.
const ExitCode kExitCodes[3] = {
    {0, "done"},
    {1, "refused or failed (the reason on standard error)"},
    {2, "wrong usage (the usage on standard error)"},
};

const CliOption kFolderOption{"folder", "DIR", "the program folder to work on (default: the tool's own folder)",
                              CliOption::Presence::Optional};

namespace {

QString optionText(const CliOption& option)
{
    // A flag prints bare, such as "--json"; any other option shows its value placeholder, such as
    // "--limit N".
    return QLatin1String("--") + option.name + (option.isFlag() ? QString() : QLatin1Char(' ') + option.value);
}

QString inBranch(const CliOption& option)
{
    // Optional options are bracketed, such as "[--find TEXT]", and required ones appear bare.
    return option.presence == CliOption::Presence::Optional ? QLatin1Char('[') + optionText(option) + QLatin1Char(']')
                                                            : optionText(option);
}

// "(--a X | --b Y [--c Z])" of the options of one choice, which stand together in the table.
QString choiceText(const QList<CliOption>& options, int choice)
{
    // Branches are keyed by alternative number, so the QMap prints them in ascending alternative
    // order, while the options inside a branch keep table order.
    QMap<int, QStringList> branches;
    for (const CliOption& option : options)
        if (option.choice == choice)
            branches[option.alternative] << inBranch(option);
    QStringList texts;
    for (const QStringList& branch : branches)
        texts << branch.join(QLatin1Char(' '));
    return QLatin1Char('(') + texts.join(QStringLiteral(" | ")) + QLatin1Char(')');
}

// Text broken into lines of at most 79 characters at spaces, each line indented, the lines after
// the first by hanging more.
QString wrapped(const QString& text, int indent, int hanging = 0)
{
    const QString margin(indent, QLatin1Char(' '));
    QString result;
    QString line = margin;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A break comes before a word that would pass column 79, and only once the line holds more
        // than its margin. For example, a 76-character line followed by a 5-letter word needs
        // 76+1+5=82, so the word starts a new line. Words are never split, so one longer than the
        // limit overruns it.
        if (line.size() > indent && line.size() + 1 + word.size() > 79) {
            result += line + QLatin1Char('\n');
            line = margin + QString(hanging, QLatin1Char(' '));
        }
        // trimmed() spots a line that is still only margin, so no space goes between the margin
        // and the first word.
        line += (line.trimmed().isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return result + line + QLatin1Char('\n');
}

// A term and what it means, each wrapped: the help's lists of commands and options.
QString entry(const QString& term, const QString& meaning) { return wrapped(term, 2, 4) + wrapped(meaning, 6); }

QString exitCodes()
{
    QString text = QStringLiteral("Exit status:\n");
    for (const ExitCode& exit : kExitCodes)
        text += QStringLiteral("  %1  %2\n").arg(exit.code).arg(QLatin1String(exit.meaning));
    return text;
}

} // namespace

QString usageLine(const CliCommand& command)
{
    // A choice is rendered once, at the position of its first option in the table. Operands follow
    // all the options.
    QStringList parts = command.words;
    QList<int> choicesShown;
    for (const CliOption& option : command.options) {
        // Choice 0 marks an option that belongs to no choice.
        if (option.choice == 0) {
            parts << inBranch(option);
        } else if (!choicesShown.contains(option.choice)) {
            choicesShown << option.choice;
            parts << choiceText(command.options, option.choice);
        }
    }
    return (parts + command.operands).join(QLatin1Char(' '));
}

QString shortUsage()
{
    return QStringLiteral("usage: zentor-cli [--folder DIR] COMMAND [OPTIONS]\n"
                          "       zentor-cli help [COMMAND]\n"
                          "       zentor-cli --help | --version\n");
}

QString page()
{
    QString text =
        shortUsage() + QLatin1Char('\n') + wrapped(QLatin1String(kDescription), 0) + QStringLiteral("\nCommands:\n");
    for (const CliCommand& command : cliCommands())
        text += entry(usageLine(command), command.summary);
    text += QStringLiteral("\nBefore the command:\n") + entry(optionText(kFolderOption), kFolderOption.help)
        + entry(QStringLiteral("--help"), QStringLiteral("this help"))
        + entry(QStringLiteral("--version"),
                QStringLiteral("the release of the program folder and the build of the tool"))
        + QLatin1Char('\n');
    return text + exitCodes() + QStringLiteral("\nRun 'zentor-cli help COMMAND' for a command's options.\n");
}

QString commandPage(const CliCommand& command)
{
    QString text =
        QStringLiteral("usage: zentor-cli [--folder DIR] %1\n\n%2\n").arg(usageLine(command), command.summary);
    // A command without options gets no Options heading.
    if (!command.options.isEmpty()) {
        text += QStringLiteral("\nOptions:\n");
        for (const CliOption& option : command.options)
            text += entry(optionText(option), option.help);
    }
    return text + QLatin1Char('\n') + exitCodes();
}

QString version(const QString& folder)
{
    // StationSettings is built only when the settings file is present, so a folder without it
    // reports the release as "unknown". ZENTOR_BUILD_ID must expand to a string literal for
    // QStringLiteral to accept it.
    const QString release =
        QFileInfo::exists(folder + QStringLiteral("/base/tavrix.ini")) ? StationSettings(folder).release() : QString();
    return QStringLiteral("zentor-cli release %1, build %2\n")
        .arg(release.isEmpty() ? QStringLiteral("unknown") : release, QStringLiteral(ZENTOR_BUILD_ID));
}

} // namespace cli_help
