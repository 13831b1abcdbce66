/*
 * Maps a grid column and hand to a guide picture and hint number, and fills the language file's
 * position pattern for the status line.
 */
#include "station/measure/readings/PointGuide.h"

#include "common/LanguageTexts.h"
#include "station/data/PointCodes.h"

namespace pointguide {

namespace {
// The points that share the first hint of each hand (U80 left, U78 right); the others share U79 / U77.
constexpr bool kFirstHint[] = {true, true, true, false, false, false, true, true, true, false, false, false};
} // namespace

std::optional<Guide> forColumn(int column, bool leftHand)
{
    // Columns 13 and 14 are measured alike on both hands, so they get one picture and hint 76
    // whatever leftHand is.
    if (column == 13)
        return Guide{QStringLiteral("upr.gif"), 76, true};
    if (column == 14)
        return Guide{QStringLiteral("za.gif"), 76, true};
    if (column < 1 || column > 12)
        return std::nullopt;
    const bool first = kFirstHint[column - 1];
    // Column 4 on the left hand: kFirstHint[3] is false, so it gets hint 79 and the picture "L"
    // plus the fourth point code plus ".gif".
    const int hint = leftHand ? (first ? 80 : 79) : (first ? 78 : 77);
    return Guide{QString(leftHand ? QStringLiteral("L") : QStringLiteral("R")) + points::codes()[column - 1]
                     + QStringLiteral(".gif"),
                 hint};
}

QString positionLine(const LanguageTexts& texts, int column, int row, bool leftHand, const QString& point)
{
    const auto guide = forColumn(column, leftHand);
    if (!guide)
        return {};
    const bool bothHands = guide->bothHands;
    QString line = texts.text(bothHands ? QStringLiteral("probe_position_both") : QStringLiteral("probe_position"),
                              LanguageTexts::kMessageMissing);
    // The both-hands pattern is not searched for {hand}. {n} counts from 1, so row 1 reads as 2.
    if (!bothHands)
        line.replace(QStringLiteral("{hand}"),
                     texts.text(leftHand ? QStringLiteral("probe_hand_left") : QStringLiteral("probe_hand_right"),
                                LanguageTexts::kMessageMissing));
    return line.replace(QStringLiteral("{point}"), point).replace(QStringLiteral("{n}"), QString::number(row + 1));
}

} // namespace pointguide
