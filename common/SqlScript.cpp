/*
 * Splits an SQL script into statements in one pass, tracking whether it is inside a quoted literal
 * or identifier and which delimiter is in force. Text outside quotes is copied character by
 * character into the pending statement. Comments are replaced by a line end or a blank. Each
 * delimiter found flushes the trimmed statement, and empty ones are dropped.
 */
#include "common/SqlScript.h"

namespace sqlscript {

namespace {
// A "DELIMITER x" line of the mysql client at a statement's start: the new delimiter, and the
// position of the line's end. Empty when the line is no such command.
QString delimiterCommand(const QString& script, qsizetype at, qsizetype* lineEnd)
{
    static const QLatin1String kCommand("DELIMITER");
    // The word is matched case-insensitively at the given position.
    if (script.mid(at, kCommand.size()).compare(kCommand, Qt::CaseInsensitive) != 0)
        return {};
    // The command runs to the line end, or to the end of the script on the last line.
    qsizetype end = script.indexOf(QLatin1Char('\n'), at);
    if (end < 0)
        end = script.size();
    const QString rest = script.mid(at + kCommand.size(), end - at - kCommand.size());
    // Requiring whitespace after the word keeps a name such as DELIMITERS from being read as the
    // command.
    if (rest.isEmpty() || !rest.front().isSpace())
        return {};
    *lineEnd = end;
    // "DELIMITER $$" gives "$$"; a line holding only the word and blanks gives an empty text,
    // which the caller treats as no command.
    return rest.trimmed();
}
} // namespace

QStringList split(const QString& script)
{
    QStringList statements;
    QString current;
    QChar quote;
    QString delimiter = QStringLiteral(";");
    const qsizetype n = script.size();
    auto flush = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        // Inside quotes every character is kept, so delimiters and comment marks there do not
        // count; 'it''s' stays one literal.
        if (!quote.isNull()) {
            current += c;
            if (c == quote) {
                if (next == quote) { // a doubled quote stays inside the literal
                    current += next;
                    ++i;
                } else {
                    quote = QChar();
                }
            }
            continue;
        }
        qsizetype lineEnd = 0;
        // A DELIMITER line applies only at the start of a statement, while nothing but blanks has
        // been gathered.
        if (current.trimmed().isEmpty()) {
            const QString command = delimiterCommand(script, i, &lineEnd);
            if (!command.isEmpty()) {
                delimiter = command;
                current.clear();
                // i lands on the newline, and the loop's ++i steps past it.
                i = lineEnd;
                continue;
            }
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            current += c;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || c == QLatin1Char('#')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            // The while loop stops on the newline, which the loop's ++i then skips; this newline
            // is added in its place, so text on either side of the comment stays apart.
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
        } else if (QStringView(script).mid(i).startsWith(delimiter)) {
            flush();
            i += delimiter.size() - 1;
        } else {
            current += c;
        }
    }
    // The last statement needs no delimiter.
    flush();
    return statements;
}

} // namespace sqlscript
