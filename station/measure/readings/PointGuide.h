#pragma once

#include <QString>

class LanguageTexts;
#include <optional>

// Which picture and hint guide the operator to the point of a grid column (1 to 14) on the
// chosen hand. Column 0 (the row number) has none.
namespace pointguide {

struct Guide {
    QString picture;        // file name under img/
    int hint = 0;           // number of the U text
    bool bothHands = false; // measured alike on either hand
};

std::optional<Guide> forColumn(int column, bool leftHand);

// Where the operator is, for example "Точка I (левая рука), замер 2 из 5", from the language
// file's patterns; the points measured alike on both hands name no hand. `point` is the
// column's title, `row` counts from 0. Empty for column 0.
QString positionLine(const LanguageTexts& texts, int column, int row, bool leftHand, const QString& point);

} // namespace pointguide
