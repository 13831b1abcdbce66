/*
 * Builds fragments of statements: quoted literals, locale-free numbers, and checked names and id
 * lists.
 */
#include "common/SqlText.h"

#include "common/DbError.h"

#include <QRegularExpression>

namespace sql {

QString text(const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString number(qint64 value) { return QString::number(value); }

// 17 significant digits in 'g' form let any double read back as the same value; very large or
// small values come out with an exponent, such as 1e+20.
QString number(double value) { return QString::number(value, 'g', 17); }

bool isIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return plain.match(name).hasMatch();
}

QString idList(const QString& list)
{
    static const QRegularExpression allowed(QStringLiteral("^[0-9, ]*$"));
    // An empty list passes the check as well.
    if (!allowed.match(list).hasMatch())
        throw db::Error(QStringLiteral("Invalid id list: %1").arg(list));
    return list;
}

QString languageTable(const QString& prefix, const QString& lang)
{
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{1,8}$"));
    // The joined name is checked too, so a prefix that is not an identifier, or a total longer
    // than 64 characters, is rejected as well.
    if (!code.match(lang).hasMatch() || !isIdentifier(prefix + lang))
        throw db::Error(QStringLiteral("Invalid language code: %1").arg(lang));
    return prefix + lang;
}

} // namespace sql
