#pragma once

#include <QString>

// The bash completion of zentor-cli, made from the command table: command words, then the
// options the chosen command accepts, file names where an option takes a file or a folder.
namespace cli_completion {

QString bashScript();

} // namespace cli_completion
