#pragma once

#include <QString>
#include <QStringList>

namespace sqlscript {
// Splits a script into statements at semicolons outside quotes and comments; "--" and "#"
// line comments and /* */ blocks are dropped. Empty statements are left out.
QStringList split(const QString& script);
} // namespace sqlscript
