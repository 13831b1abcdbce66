/*
 * Counts, for each point, how many of its five readings round to 0. Each count is added to the
 * total, and the point is named in one list or in both.
 */
#include "station/measure/readings/ReadingCompleteness.h"

#include "station/data/PointCodes.h"

ReadingCompleteness ReadingCompleteness::of(const MeasurementTable::Grid& grid)
{
    ReadingCompleteness c;
    for (int point = 0; point < MeasurementTable::kPoints; ++point) {
        int gaps = 0;
        for (const MeasurementTable::Row& row : grid)
            if (MeasurementTable::whole(row[size_t(point)]) == 0)
                ++gaps;
        c.unmeasured += gaps;
        if (gaps > 0)
            c.pointsWithGaps << points::codes()[point];
        if (gaps == MeasurementTable::kRows)
            c.unmeasuredPoints << points::codes()[point];
    }
    return c;
}
