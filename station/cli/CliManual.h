#pragma once

#include <QString>

// The manual page zentor-cli(1) in man(7) markup, made from the command table like the help, so
// the two never differ.
namespace cli_manual {

QString page();

} // namespace cli_manual
