#pragma once

#include "common/DbResult.h"

#include <QString>

// One row of a page layout (central table conf_list): what to draw where, in which font.
struct LayoutRow {
    QString nam;
    int grup1 = 0;
    QString kat;
    QString nval;
    QString val;
    int ex = 0;
    int ey = 0;
    int with = 0;
    int c = 0;
    int esize = 10;
    int ebold = 0;
    quint32 ecolor = 0;
    QString sfont;

    bool bold() const { return ebold == 1; }
    // The current row of a layout query.
    static LayoutRow fromResult(const db::Result& row);
};
