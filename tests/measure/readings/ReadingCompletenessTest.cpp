#include "station/measure/readings/ReadingCompleteness.h"

#include <gtest/gtest.h>

namespace {

MeasurementTable::Grid filled(double value)
{
    MeasurementTable::Grid grid{};
    for (auto& row : grid)
        row.fill(value);
    return grid;
}

// Which cells count as unmeasured (0 as a whole number, as completion reads them), which points
// they belong to, and when the grid can no longer become a result.
TEST(ReadingCompleteness, CountsGapsByPointAndRefusesAWholePointOrMostOfTheGrid)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> zeros; // (row, point)
        int unmeasured;
        QStringList withGaps;
        QStringList whole;
        bool refused;
    };
    std::vector<std::pair<int, int>> pointA, half, overHalf;
    for (int r = 0; r < 5; ++r)
        pointA.push_back({r, 1});
    for (int r = 0; r < 5; ++r)
        for (int p = 0; p < 14; ++p)
            if ((r + p) % 2 == 0) // a checkerboard: every point keeps two or three readings
                half.push_back({r, p});
    overHalf = half;
    overHalf.push_back({0, 1});
    const Case cases[] = {
        {"complete", {}, 0, {}, {}, false},
        {"two gaps", {{0, 0}, {4, 13}}, 2, {"I", "ZA"}, {}, false},
        {"a whole point", pointA, 5, {"A"}, {"A"}, true},
        {"half the grid, every point touched", half, 35, {}, {}, false},
        {"more than half", overHalf, 36, {}, {}, true},
    };
    for (const Case& c : cases) {
        MeasurementTable::Grid grid = filled(12);
        for (const auto& [r, p] : c.zeros)
            grid[size_t(r)][size_t(p)] = 0.4; // reads as 0
        const ReadingCompleteness gaps = ReadingCompleteness::of(grid);
        EXPECT_EQ(gaps.unmeasured, c.unmeasured) << c.name;
        if (!c.withGaps.isEmpty()) {
            EXPECT_EQ(gaps.pointsWithGaps, c.withGaps) << c.name;
        }
        EXPECT_EQ(gaps.unmeasuredPoints, c.whole) << c.name;
        EXPECT_EQ(gaps.refused(), c.refused) << c.name;
    }
}

} // namespace
