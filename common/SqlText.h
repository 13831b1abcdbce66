#pragma once

#include <QString>

namespace sql {

// A text as an SQL string literal: between single quotes, every inner quote doubled. The
// connections run without backslash escapes, so this is the whole rule.
QString text(const QString& value);
// Plain decimal texts with "." whatever the locale.
QString number(qint64 value);
QString number(double value);

} // namespace sql
