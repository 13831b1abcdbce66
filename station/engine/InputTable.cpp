/*
 * Copies the izmer readings into vvod under running ids, then stores the four removed-organ flags.
 */
#include "station/engine/InputTable.h"

void InputTable::fill()
{
    db::Result readings = query(QStringLiteral("select * from izmer"));
    int n = 0;
    // Column 0 is skipped, and each later column gives up to five rows: ids 1..5 for column 1,
    // 6..10 for column 2, and so on.
    for (int c = 1; c < readings.columnCount(); ++c) {
        for (int row = 0; row < 5 && row < readings.rowCount(); ++row) {
            ++n;
            exec(QStringLiteral("UPDATE vvod SET vall = ") + readings.text(row, c) + QStringLiteral(" WHERE id=")
                 + QString::number(n) + QLatin1Char(';'));
        }
    }
    // The flags go to ids 71 to 74, after the reading ids; any value but 1 stores 0.
    for (int i = 0; i < 4; ++i)
        exec(QStringLiteral("UPDATE vvod SET vall = %1 WHERE id=%2").arg(m_in.organs[i] == 1 ? 1 : 0).arg(71 + i));
}
