#pragma once

#include "station/cli/CliCommand.h"

#include <QString>

// What zentor-cli says of itself, made from the command table: the usage line of a command, the
// help page, a command's help, and the exit codes they state.
namespace cli_help {

// "patients list [--find TEXT] [--limit N] [--json]".
QString usageLine(const CliCommand& command);
// The lines of "usage:" that every usage error ends with.
QString shortUsage();
// "zentor-cli --help": every command with its usage line and summary, the common options and the
// exit codes.
QString page();
// "zentor-cli help COMMAND": the command's usage line, summary and options.
QString commandPage(const CliCommand& command);
// "zentor-cli --version": the release of the program folder and the build of the tool.
QString version(const QString& folder);

// What the tool is, for the help and the manual page alike.
extern const char* const kDescription;
// The exit codes: code and meaning.
struct ExitCode {
    int code;
    const char* meaning;
};
extern const ExitCode kExitCodes[3];
// The options that come before the command.
extern const CliOption kFolderOption;

} // namespace cli_help
