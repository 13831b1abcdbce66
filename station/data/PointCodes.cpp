/*
 * Holds the fourteen point codes in their fixed order once, and derives each table column from a
 * code by prefixing a lowercase "l".
 */
#include "station/data/PointCodes.h"

namespace points {

const QStringList& codes()
{
    static const QStringList list{"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"};
    return list;
}

const QStringList& columns()
{
    // Built once on the first call: "UPR" becomes "lupr", "ZA" becomes "lza".
    static const QStringList list = [] {
        QStringList names;
        for (const QString& code : codes())
            names << QLatin1Char('l') + code.toLower();
        return names;
    }();
    return list;
}

} // namespace points
