/*
 * Builds the main window's title from the central connection, the operator and the installed
 * version.
 */
#include "station/session/WindowTitle.h"

QString titleSuffix(const QString& host, int port, int operatorId, const QString& version)
{
    static const QString marker = QStringLiteral("mysql.");
    QString reduced = host;
    // Only the text after the first "mysql." is kept, and a host without it is used whole. For
    // example, "x.mysql.abc.net" gives "abc" after left(3).
    const qsizetype at = reduced.indexOf(marker);
    if (at >= 0)
        reduced = reduced.mid(at + marker.size());
    QString id = QString::number(operatorId);
    // One zero is prepended only to ids shorter than three characters: 7 gives "07", 42 gives
    // "042", 123 stays.
    if (id.size() < 3)
        id.prepend(QLatin1Char('0'));
    return QStringLiteral("(%1-%2-%3:%4)").arg(id, reduced.left(3), version, QString::number(port));
}

QString mainWindowTitle(const QString& caption, const QString& operatorName, const QString& suffix,
                        const QString& linkNote)
{
    const QString title = caption + QLatin1Char('-') + operatorName + QStringLiteral("  ") + suffix;
    return linkNote.isEmpty() ? title : title + QStringLiteral("  [") + linkNote + QLatin1Char(']');
}
