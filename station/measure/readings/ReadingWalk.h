#pragma once

#include <optional>
#include <vector>

// The order in which the grid is filled (rows 1 to 5 of point I, then of point A, and so on to
// ZA) and the operator's way back: repeating a reading clears the last cell the walk filled and
// makes it the next one; once it is filled again the walk goes on where it had got to.
// Cells are (row 0 to 4, column 1 to 14) as in the grid. Asking and doing are apart, so that
// a move the grid refuses (the value limit) leaves the walk as it was.
class ReadingWalk {
public:
    struct Cell {
        int row = 0;
        int column = 1;
        bool operator==(const Cell&) const = default;
    };

    static constexpr int kRows = 5;
    static constexpr int kLastColumn = 14;

    // The cell after `cell` in the plain order; none after the last one.
    static std::optional<Cell> following(const Cell& cell);

    // A new test: nothing filled, nothing to repeat.
    void reset();
    // Where the walk goes once `cell` is filled; none when the grid is then complete.
    std::optional<Cell> next(const Cell& cell) const;
    // The walk left `cell` filled.
    void filled(const Cell& cell);

    // The cell a repeat clears: the last one filled, none before the first.
    std::optional<Cell> lastFilled() const;
    // Repeats the last reading while the walk stands at `current` (none: past the last cell).
    void repeat(const std::optional<Cell>& current);
    // Whether `cell` waits to be filled again.
    bool isRepeated(const Cell& cell) const;

private:
    std::vector<Cell> m_filled;   // cells in the order the walk filled them
    std::vector<Cell> m_repeated; // cleared and still to fill again, the most recent last
    // Where the walk stood at the first of the pending repeats.
    std::optional<std::optional<Cell>> m_resume;
};
