#pragma once

#include "common/DbResult.h"

#include <QString>

// Where a "dan" text item takes its text: a results-file section of that name, or the column of
// the company text row a product page opens.
enum class DanSource { Results, CompanyRow };

// One row of a page layout (central table conf_list): what to draw where, in which font.
struct LayoutRow {
    QString layout;
    int kind = 0;
    QString source;
    QString key;
    QString variant;
    int x = 0;
    int y = 0;
    int width = 0;
    int alignment = 0;
    int fontSize = 10;
    int boldFlag = 0;
    quint32 colour = 0;
    QString fontFace;

    bool bold() const { return boldFlag == 1; }
    // The current row of a layout query.
    static LayoutRow fromResult(const db::Result& row);
};
