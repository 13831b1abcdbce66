/*
 * Implements the fill order and the repeat stack. m_filled records cells as they are filled, and
 * repeat moves the last one onto m_repeated and remembers where the walk stood. next and filled
 * then use up those pending cells until the walk resumes.
 */
#include "station/measure/readings/ReadingWalk.h"

#include <algorithm>

std::optional<ReadingWalk::Cell> ReadingWalk::following(const Cell& cell)
{
    // Row 4 of column 3 goes on to row 0 of column 4, and row 4 of column 14 has no cell after it.
    if (cell.row + 1 < kRows)
        return Cell{cell.row + 1, cell.column};
    if (cell.column >= kLastColumn)
        return std::nullopt;
    return Cell{0, cell.column + 1};
}

void ReadingWalk::reset()
{
    m_filled.clear();
    m_repeated.clear();
    m_resume.reset();
}

// Cells cleared one after another go back in the order they were first filled: the earliest
// is the most recent repeat.
std::optional<ReadingWalk::Cell> ReadingWalk::next(const Cell& cell) const
{
    if (!isRepeated(cell))
        return following(cell);
    for (auto it = m_repeated.rbegin(); it != m_repeated.rend(); ++it)
        if (!(*it == cell))
            return *it;
    // m_resume may hold an empty cell, meaning the repeats began past the last cell, so the grid
    // is then complete.
    return m_resume.value_or(following(cell));
}

void ReadingWalk::filled(const Cell& cell)
{
    m_filled.push_back(cell);
    const auto repeated = std::find(m_repeated.begin(), m_repeated.end(), cell);
    if (repeated == m_repeated.end())
        return;
    m_repeated.erase(repeated);
    if (m_repeated.empty())
        m_resume.reset();
}

std::optional<ReadingWalk::Cell> ReadingWalk::lastFilled() const
{
    if (m_filled.empty())
        return std::nullopt;
    return m_filled.back();
}

void ReadingWalk::repeat(const std::optional<Cell>& current)
{
    if (m_filled.empty())
        return;
    const Cell last = m_filled.back();
    m_filled.pop_back();
    if (!m_resume)
        m_resume = current;
    if (!isRepeated(last))
        m_repeated.push_back(last);
}

bool ReadingWalk::isRepeated(const Cell& cell) const
{
    return std::find(m_repeated.begin(), m_repeated.end(), cell) != m_repeated.end();
}
