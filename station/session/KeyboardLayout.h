#pragma once

#include <QString>

// The input keyboard layout of the process. Linux has no per-process layout switch, so
// activating a layout records its identifier and changes nothing else.
namespace keyboard {
void activate(const QString& layoutId);
// The identifier activated last; empty when none was.
QString active();
} // namespace keyboard
