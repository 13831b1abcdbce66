#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CliCall;

// One option of a zentor-cli command, as the parser accepts it and the help, the manual page and
// the completion show it.
struct CliOption {
    enum class Presence { Required, Optional };

    QString name;  // without "--"
    QString value; // what its value is, as the usage line shows it; empty for a flag
    QString help;
    Presence presence = Presence::Required;
    // Options of one choice, "(--a X | --b Y [--c Z])", share a choice number above 0; each
    // branch of it has its own alternative number. Presence counts within the branch.
    int choice = 0;
    int alternative = 0;

    bool isFlag() const { return value.isEmpty(); }
};

// One command of zentor-cli: its words ("servers set"), what it takes and what runs it. The table
// of these (cliCommands) is the one place that says what the tool accepts; the parser, the help,
// the manual page and the completion are all made from it.
struct CliCommand {
    QStringList words;
    QStringList operands; // arguments that are no option, e.g. "ID"
    QString summary;
    QList<CliOption> options;
    int (*run)(CliCall& call) = nullptr;

    QString name() const { return words.join(QLatin1Char(' ')); }
};

// Every command of the tool, in the order the help lists them.
const QList<CliCommand>& cliCommands();
