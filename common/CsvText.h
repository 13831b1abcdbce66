#pragma once

#include <QByteArray>
#include <QStringList>

// Comma-separated values as RFC 4180 has them and spreadsheets and CSV readers take them: UTF-8,
// a field in double quotes when it holds a comma, a quote, a line break or leading or trailing
// spaces, inner quotes doubled, lines ending in CR LF.
namespace csv {

QByteArray line(const QStringList& fields);

} // namespace csv
