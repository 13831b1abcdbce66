#pragma once

#include <QString>
#include <optional>

// Which picture and hint guide the operator to the point of a grid column (1 to 14) on the
// chosen hand. Column 0 (the row number) has none.
namespace pointguide {

struct Guide {
    QString picture; // file name under img/
    int hint = 0;    // number of the U text
};

std::optional<Guide> forColumn(int column, bool leftHand);

} // namespace pointguide
