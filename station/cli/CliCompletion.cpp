/*
 * Builds the bash completion script for zentor-cli by filling four placeholders of a fixed script
 * template with text generated from the command table that cliCommands() returns. Options that
 * take a path go into a case on the previous word, so bash offers file names after them. The
 * distinct first words become the top-level candidates and the targets of help. Two-word commands
 * get a case that sets the candidates for the second word, and each command gets a case listing
 * its options, so a change to the table changes the script without editing the template.
 */
#include "station/cli/CliCompletion.h"

#include "station/cli/CliCommand.h"

#include <QMap>
#include <QSet>

namespace {

// "patients list" -> "--find --limit --json", one case branch per command.
QString optionCases()
{
    QString text;
    for (const CliCommand& command : cliCommands()) {
        QStringList names;
        for (const CliOption& option : command.options)
            names << QLatin1String("--") + option.name;
        // The pattern is command.name(). The script compares it with $command, which for a
        // two-word command holds both words joined by one space.
        text += QStringLiteral("        \"%1\") options=\"%2\" ;;\n").arg(command.name(), names.join(QLatin1Char(' ')));
    }
    return text;
}

// The options whose value is a path, so that bash offers file names after them.
QString pathOptions()
{
    // --folder is added by hand because it comes before the command and is not among any command's
    // options. The set also drops an option name that several commands share.
    QSet<QString> names{QStringLiteral("--folder")};
    // An option counts as a path when its value placeholder mentions FILE, is exactly DIR or DEV,
    // or ends in .pdf.
    for (const CliCommand& command : cliCommands())
        for (const CliOption& option : command.options)
            if (option.value.contains(QLatin1String("FILE")) || option.value == QLatin1String("DIR")
                || option.value == QLatin1String("DEV") || option.value.endsWith(QLatin1String(".pdf")))
                names.insert(QLatin1String("--") + option.name);
    // Sorting keeps the generated script the same from run to run. The names are joined with '|'
    // into one bash case pattern, such as "--a|--b".
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted.join(QLatin1Char('|'));
}

QString firstWords()
{
    // Each first word appears once, in table order: "patients" is listed once, although "patients
    // list" and "patients show" both start with it.
    QStringList words;
    for (const CliCommand& command : cliCommands())
        if (!words.contains(command.words.first()))
            words << command.words.first();
    return words.join(QLatin1Char(' '));
}

// "servers) second="set list" ;;" for the commands of two words.
QString secondWords()
{
    // The QMap keys sort the first words, so the case branches come out in alphabetical order. The
    // second words keep table order.
    QMap<QString, QStringList> seconds;
    for (const CliCommand& command : cliCommands())
        if (command.words.size() > 1)
            seconds[command.words.first()] << command.words.at(1);
    QString text;
    for (auto it = seconds.cbegin(); it != seconds.cend(); ++it)
        text += QStringLiteral("        %1) second=\"%2\" ;;\n").arg(it.key(), it.value().join(QLatin1Char(' ')));
    return text;
}

} // namespace

namespace cli_completion {

QString bashScript()
{
    // All four placeholders are filled in one arg() call, so substituted text is not scanned again
    // for later placeholders. %2 occurs twice, and both places get the first words. The command is
    // looked for at words[1], or at words[3] when "--folder DIR" comes first; while the cursor is
    // at or before that position, the global options and first words are offered.
    return QStringLiteral(R"(# bash completion for zentor-cli, made from its command table.
_zentor_cli()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        %1) _filedir; return ;;
    esac

    # The command starts after the options that come before it.
    local i=1
    [[ ${words[1]} == --folder ]] && i=3
    if (( cword <= i )); then
        COMPREPLY=($(compgen -W "--folder --help --version help %2" -- "$cur"))
        return
    fi
    local command=${words[i]} second=""
    case $command in
        help) COMPREPLY=($(compgen -W "%2" -- "$cur")); return ;;
%3    esac
    if [[ -n $second ]]; then
        if (( cword == i + 1 )); then
            COMPREPLY=($(compgen -W "$second" -- "$cur"))
            return
        fi
        command="$command ${words[i+1]}"
    fi
    local options=""
    case $command in
%4    esac
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
} &&
    complete -F _zentor_cli zentor-cli
)")
        .arg(pathOptions(), firstWords(), secondWords(), optionCases());
}

} // namespace cli_completion
