#pragma once

#include <QString>
#include <QStringList>

// The fourteen measuring points in their fixed order: the twelve hand points, then UPR and ZA.
// Reading grids, results keys, chart axes and history columns all follow this order.
namespace points {

constexpr int kCount = 14;
// "I", "A", "E" ... "UPR", "ZA".
const QStringList& codes();
// Their columns in the measurement tables: "li", "la" ... "lupr", "lza".
const QStringList& columns();

} // namespace points
