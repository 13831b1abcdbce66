#include "station/pages/LayoutRow.h"

LayoutRow LayoutRow::fromResult(const db::Result& row)
{
    LayoutRow r;
    r.nam = row.text(QStringLiteral("nam"));
    r.grup1 = row.toInt(QStringLiteral("grup1"));
    r.kat = row.text(QStringLiteral("kat"));
    r.nval = row.text(QStringLiteral("nval"));
    r.val = row.text(QStringLiteral("val"));
    r.ex = row.toInt(QStringLiteral("ex"));
    r.ey = row.toInt(QStringLiteral("ey"));
    r.with = row.toInt(QStringLiteral("with"));
    r.c = row.toInt(QStringLiteral("c"));
    r.esize = row.toInt(QStringLiteral("esize"));
    r.ebold = row.toInt(QStringLiteral("ebold"));
    r.ecolor = quint32(row.toInt64(QStringLiteral("ecolor")));
    r.sfont = row.text(QStringLiteral("sfont"));
    return r;
}
