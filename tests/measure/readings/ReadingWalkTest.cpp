/*
 * Tests ReadingWalk, which picks the next cell to measure and remembers filled cells so that a
 * repeat can step back through them, and PointGuide's position line in two languages. The walk
 * helper drives a ReadingWalk as the page does. Each case lists where the walk stands after every
 * step and compares through describe, which prints "done" once the walk is past the last cell.
 * Rows run 0 to 4 and columns 1 to 14 in these cases.
 */
#include "station/measure/readings/ReadingWalk.h"
#include "TestFolder.h"
#include "common/LanguageTexts.h"
#include "station/measure/readings/PointGuide.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Cell = ReadingWalk::Cell;
using Where = std::optional<Cell>;

// Prints "row,column", or "done" when there is no cell.
std::string describe(const Where& where)
{
    return where ? std::to_string(where->row) + "," + std::to_string(where->column) : std::string("done");
}

// The walk as the page drives it: filling moves to the next cell (none past the last), a repeat
// moves to the cell it clears, and the operator may click any cell.
struct Step {
    enum Kind { Fill, Repeat, Click } kind;
    Cell clicked{};
};

void walk(ReadingWalk& w, Where& at, const Step& step)
{
    switch (step.kind) {
    case Step::Fill: {
        // The next cell is asked for from the current cell before that cell is marked filled. A
        // Fill step needs a current cell, so in the cases a Fill never follows the walk's end
        // unless a Repeat comes between.
        const Where next = w.next(*at);
        w.filled(*at);
        at = next;
        break;
    }
    case Step::Repeat:
        // A Repeat with nothing filled changes nothing. Otherwise the current position, which may
        // be none, is handed to repeat, and the walk moves to the last filled cell.
        if (const Where last = w.lastFilled()) {
            w.repeat(at);
            at = last;
        }
        break;
    case Step::Click: at = step.clicked; break;
    }
}

TEST(ReadingWalk, FillingAndRepeating)
{
    const Step f{Step::Fill};
    const Step r{Step::Repeat};
    struct Case {
        const char* name;
        Cell start;
        std::vector<Step> steps;
        std::vector<Where> trail; // where the walk stands after each step
    };
    // Each trail entry is where the walk stands after the matching step. For example, filling
    // {4,1} moves to {0,2}, the first row of the next point, and filling {4,14} ends the walk.
    const std::vector<Case> cases = {
        {"down the column, then the next point", {3, 1}, {f, f}, {Cell{4, 1}, Cell{0, 2}}},
        {"the last cell ends the walk", {4, 14}, {f}, {std::nullopt}},
        {"nothing filled, nothing to repeat", {0, 1}, {r}, {Cell{0, 1}}},
        {"a repeat goes back one and on again",
         {0, 1},
         {f, f, f, r, f, f},
         {Cell{1, 1}, Cell{2, 1}, Cell{3, 1}, Cell{2, 1}, Cell{3, 1}, Cell{4, 1}}},
        {"two repeats come back in order, then where the walk was",
         {0, 1},
         {f, f, f, r, r, f, f},
         {Cell{1, 1}, Cell{2, 1}, Cell{3, 1}, Cell{2, 1}, Cell{1, 1}, Cell{2, 1}, Cell{3, 1}}},
        {"a repeat across the column change", {3, 1}, {f, f, r, f}, {Cell{4, 1}, Cell{0, 2}, Cell{4, 1}, Cell{0, 2}}},
        {"a repeat of the last cell ends there again", {4, 14}, {f, r, f}, {std::nullopt, Cell{4, 14}, std::nullopt}},
        {"a repeat after a click returns to the clicked cell",
         {0, 1},
         {f, {Step::Click, {3, 5}}, r, f},
         {Cell{1, 1}, Cell{3, 5}, Cell{0, 1}, Cell{3, 5}}},
    };
    for (const Case& c : cases) {
        ReadingWalk w;
        Where at = c.start;
        ASSERT_EQ(c.steps.size(), c.trail.size()) << c.name;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            walk(w, at, c.steps[i]);
            EXPECT_EQ(describe(at), describe(c.trail[i])) << c.name << ", step " << i + 1;
        }
    }
}

TEST(ReadingWalk, ResetForgetsFilledAndRepeatedCells)
{
    ReadingWalk w;
    w.filled({0, 1});
    w.filled({1, 1});
    // After two fills, the repeat marks the last filled cell, {1,1}, as repeated.
    w.repeat(Cell{2, 1});
    EXPECT_TRUE(w.isRepeated({1, 1}));
    w.reset();
    EXPECT_FALSE(w.isRepeated({1, 1}));
    EXPECT_FALSE(w.lastFilled());
    // The next cell depends only on the cell given, so it is unchanged by the reset.
    EXPECT_EQ(describe(w.next({1, 1})), "2,1");
}

TEST(PointGuide, PositionLineInBothLanguages)
{
    struct Case {
        const char* lang;
        int column;
        int row;
        bool left;
        const char* point;
        const char* line;
    };
    // The row is shown counted from one. In these cases, columns 13 and 14 name no hand and column
    // 0 gives an empty line.
    const Case cases[] = {
        {"ru", 1, 1, true, "I", "Точка I (левая рука), замер 2 из 5"},
        {"ru", 4, 4, false, "L", "Точка L (правая рука), замер 5 из 5"},
        {"ru", 13, 0, true, "Упр", "Точка Упр, замер 1 из 5"},
        {"en", 1, 1, true, "I", "Point I (left hand), reading 2 of 5"},
        {"en", 14, 2, false, "ZA", "Point ZA, reading 3 of 5"},
        {"ru", 0, 2, true, "id", ""},
    };
    for (const Case& c : cases) {
        // The texts for each language are loaded from the unmodified test folder.
        const LanguageTexts texts = LanguageTexts::load(TestFolder::pristine(), QLatin1String(c.lang));
        EXPECT_EQ(pointguide::positionLine(texts, c.column, c.row, c.left, QString::fromUtf8(c.point)).toStdString(),
                  c.line)
            << c.lang << " " << c.column;
    }
}

} // namespace
