/*
 * Copies the current row of a conf_list layout query into a LayoutRow, one column per field.
 */
#include "station/pages/LayoutRow.h"

LayoutRow LayoutRow::fromResult(const db::Result& row)
{
    LayoutRow r;
    r.layout = row.text(QStringLiteral("nam"));
    r.kind = row.toInt(QStringLiteral("grup1"));
    r.source = row.text(QStringLiteral("kat"));
    r.key = row.text(QStringLiteral("nval"));
    r.variant = row.text(QStringLiteral("val"));
    r.x = row.toInt(QStringLiteral("ex"));
    r.y = row.toInt(QStringLiteral("ey"));
    r.width = row.toInt(QStringLiteral("with"));
    r.alignment = row.toInt(QStringLiteral("c"));
    r.fontSize = row.toInt(QStringLiteral("esize"));
    r.boldFlag = row.toInt(QStringLiteral("ebold"));
    // Read as a 64-bit integer before narrowing, so colour values above the int range keep their
    // low 32 bits.
    r.colour = quint32(row.toInt64(QStringLiteral("ecolor")));
    r.fontFace = row.text(QStringLiteral("sfont"));
    return r;
}
