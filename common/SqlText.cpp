#include "common/SqlText.h"

namespace sql {

QString text(const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString number(qint64 value) { return QString::number(value); }

QString number(double value) { return QString::number(value, 'g', 17); }

} // namespace sql
