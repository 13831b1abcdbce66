#pragma once

#include "common/DbResult.h"

#include <QString>

// Where a "dan" text item takes its text: a results-file section of that name, or the column of
// the company text row a product page opens.
enum class DanSource { Results, CompanyRow };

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
