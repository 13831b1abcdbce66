#pragma once

#include <QString>
#include <QStringList>

namespace sqlscript {
// Splits a script into statements at semicolons outside quotes and comments; "--" and "#"
// line comments and /* */ blocks are dropped. Empty statements are left out. A "DELIMITER x"
// line, as the mysql client reads it, makes x the end of the statements that follow (routine
// bodies hold semicolons of their own).
QStringList split(const QString& script);
} // namespace sqlscript
