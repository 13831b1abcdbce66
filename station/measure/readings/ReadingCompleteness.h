#pragma once

#include "station/measure/readings/MeasurementTable.h"

#include <QStringList>

// Which readings of a grid were not measured (0 as the station reads a whole number), and whether
// the grid is measured well enough to become a result. Completion counts an unmeasured reading as
// 1: fair for a few cells, not for a point never touched or for most of the grid.
struct ReadingCompleteness {
    static constexpr int kCells = MeasurementTable::kRows * MeasurementTable::kPoints;

    int unmeasured = 0;
    // Point codes with at least one unmeasured reading, in the points' order.
    QStringList pointsWithGaps;
    // Point codes none of whose five readings was measured.
    QStringList unmeasuredPoints;

    static ReadingCompleteness of(const MeasurementTable::Grid& grid);
    // A whole point unmeasured, or more than half of the cells.
    bool refused() const { return !unmeasuredPoints.isEmpty() || unmeasured * 2 > kCells; }
};
