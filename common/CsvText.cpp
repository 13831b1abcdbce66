/*
 * Builds one CSV line: a field is quoted only when needed, with inner quotes doubled, and the
 * fields are joined by commas and sent as UTF-8 ending in CR LF.
 */
#include "common/CsvText.h"

namespace {

bool needsQuotes(const QString& field)
{
    // The trimmed() comparison catches leading or trailing whitespace, so " a" is written as "\"
    // a\"" and keeps its space.
    return field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'))
        || field.contains(QLatin1Char('\r')) || field != field.trimmed();
}

} // namespace

namespace csv {

QByteArray line(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields) {
        if (!needsQuotes(field)) {
            quoted << field;
            continue;
        }
        QString inner = field;
        inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        quoted << QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

} // namespace csv
