#pragma once

#include <QString>

// The manual page zentor-cli(1) in man(7) markup, made from the command table like the help, so
// the two never differ. release goes into the page's footer.
namespace cli_manual {

QString page(const QString& release);

} // namespace cli_manual
