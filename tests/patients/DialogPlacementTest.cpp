/*
 * Tests dialog_placement::clearOf, which takes a dialog rectangle, a row rectangle and the screen
 * rectangle, and returns a top-left point for the dialog. A dialog that does not touch the row
 * keeps its position. One that overlaps the row moves below it, or above when there is too little
 * room below. In each tested case the result stays on the screen.
 */
#include "station/patients/ui/DialogPlacement.h"

#include <gtest/gtest.h>

namespace {

// An 800 by 600 screen, shared by both tests.
const QRect kScreen(0, 0, 800, 600);

TEST(DialogPlacement, ADialogOverTheRowGoesBelowItOrAboveWhenBelowIsTooLittleRoom)
{
    const QRect row(0, 100, 700, 20);
    EXPECT_EQ(dialog_placement::clearOf(QRect(100, 300, 300, 120), row, kScreen), QPoint(100, 300))
        << "a dialog off the row stays where it is";

    const QRect dialog(100, 90, 300, 120);
    const QPoint below = dialog_placement::clearOf(dialog, row, kScreen);
    EXPECT_EQ(below.x(), 100);
    EXPECT_GT(below.y(), row.bottom());

    const QRect lowRow(0, 520, 700, 20);
    // The row spans y 520 to 539, leaving under 120 pixels below it on a 600-high screen, so the
    // dialog has to go above.
    const QPoint above = dialog_placement::clearOf(QRect(100, 480, 300, 120), lowRow, kScreen);
    EXPECT_FALSE(QRect(above, dialog.size()).intersects(lowRow));
    EXPECT_TRUE(kScreen.contains(QRect(above, dialog.size())));
}

TEST(DialogPlacement, ADialogThatFitsOnNeitherSideStaysOnTheScreen)
{
    // A 560-high dialog on a 600-high screen fits neither above nor below either row, so only
    // staying on the screen is checked.
    const QRect tall(100, 0, 300, 560);
    for (const QRect& row : {QRect(0, 200, 700, 20), QRect(0, 380, 700, 20)}) {
        const QPoint at = dialog_placement::clearOf(tall, row, kScreen);
        EXPECT_TRUE(kScreen.contains(QRect(at, tall.size()))) << row.y();
    }
}

} // namespace
