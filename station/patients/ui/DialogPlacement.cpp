#include "station/patients/ui/DialogPlacement.h"

#include <algorithm>

namespace dialog_placement {

QPoint clearOf(const QRect& dialog, const QRect& row, const QRect& area)
{
    if (!dialog.intersects(row))
        return dialog.topLeft();
    constexpr int kGap = 8;
    const int below = row.bottom() + 1 + kGap;
    const int above = row.top() - kGap - dialog.height();
    if (below + dialog.height() <= area.bottom() + 1)
        return {dialog.left(), below};
    if (above >= area.top())
        return {dialog.left(), above};
    // It fits on neither side: as far as the area lets it on the side with more room.
    const bool moreRoomBelow = area.bottom() - row.bottom() >= row.top() - area.top();
    return {dialog.left(), moreRoomBelow ? std::max(area.top(), area.bottom() + 1 - dialog.height()) : area.top()};
}

} // namespace dialog_placement
