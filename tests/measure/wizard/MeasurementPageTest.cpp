/*
 * Tests the wizard's measurement page: a grid over a readings table of 5 rows, with a row-number
 * column 0 and point columns 1 to 14. It covers typing through the grid's line editor, the limit
 * of 25 in hand-device mode and no limit in USB mode, and the Enter/Ctrl+Z walk across rows and
 * points. It also covers the picture and hint chosen by column and hand, and "Button6" completion,
 * which checks gaps, turns zeros into ones, converts USB raw readings and writes the run page
 * summary. Each fixture adds one patient, starts test 1 and opens the page at its first point.
 */
#include "WizardFixture.h"
#include "common/LanguageTexts.h"
#include "station/measure/wizard/MeasurementGrid.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class MeasurementPageTest : public WizardTest {
protected:
    // `usb` is passed to WizardTest; `UsbMeasurementPageTest` passes 1. The window is activated
    // and waited for so that focus checks such as `nextHasFocus` and `hasFocus` see real focus.
    // Dialogs are cleared last, so each test sees only the dialogs it causes.
    explicit MeasurementPageTest(int usb = 0) : WizardTest(usb)
    {
        addPatient(1, QStringLiteral("Иванов Иван"), 1);
        openRegister();
        setRunMarker(0);
        EXPECT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
        pages.setCurrentIndex(TestingWizard::MeasurementPageIndex);
        pages.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&pages));
        wizard->measurementPage()->startAtFirstPoint();
        dialogs.clear();
    }

    MeasurementGrid* grid() { return wizard->measurementPage()->grid(); }
    MeasurementModel& measurements() { return wizard->measurements(); }

    // Types a value into the current cell and presses Enter in its editor.
    void typeAndEnter(const QString& value)
    {
        // An editor closed before is deleted only when the event loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The first character goes to the grid itself, which opens the editor, and the rest go to
        // that editor. `value` must therefore not be empty.
        QTest::keyClick(grid(), value.at(0).toLatin1());
        // Without the flush above, `findChild` could return the previous editor that is still
        // waiting for deletion.
        auto* editor = grid()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, value.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // `setCurrentRow` can be refused (for example by the limit check), so the row change is
    // asserted before the column is selected.
    void go(int row, int column)
    {
        ASSERT_TRUE(measurements().setCurrentRow(row));
        grid()->selectColumn(column);
    }

    // Reads the database table through `stored`, not the model. The stored grid has no row-number
    // column, so grid column 1 maps to index 0.
    double storedValue(int row, int column) { return stored(measurements().table())[size_t(row)][size_t(column - 1)]; }
};

class UsbMeasurementPageTest : public MeasurementPageTest {
protected:
    UsbMeasurementPageTest() : MeasurementPageTest(1) {}
};

TEST_F(MeasurementPageTest, GridShowsTheTableWithItsTitles)
{
    EXPECT_EQ(grid()->objectName(), "GLIzm");
    EXPECT_EQ(measurements().table(), "izmer");
    ASSERT_EQ(measurements().rowCount(), 5);
    // 15 columns: the row-number column plus the 14 points titled below.
    ASSERT_EQ(measurements().columnCount(), 15);
    const QStringList titles{"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "Упр", "Зач"};
    for (int c = 1; c <= 14; ++c)
        EXPECT_EQ(measurements().headerData(c, Qt::Horizontal).toString(), titles[c - 1]);
    EXPECT_FALSE(measurements().flags(measurements().index(0, 0)) & Qt::ItemIsEditable);
    // Column 0 is read-only and shows the 1-based row number: row index 3 shows 4.
    EXPECT_EQ(measurements().data(measurements().index(3, 0)).toInt(), 4);
    EXPECT_EQ(grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid()->selectedColumn(), 1);
}

TEST_F(MeasurementPageTest, TwentySixIsRefusedTwentyFiveAccepted)
{
    // 26 is above the hand-device limit of 25: the page shows "U81", stays on row 0 with the
    // editor open, and stores nothing.
    typeAndEnter("26");
    EXPECT_EQ(dialogs.texts(), QStringList{"U81"});
    EXPECT_EQ(measurements().currentRow(), 0);
    EXPECT_TRUE(measurements().isEditing());
    EXPECT_EQ(storedValue(0, 1), 0);

    // Neither the arrow key nor a click leaves the row.
    dialogs.clear();
    QTest::keyClick(grid(), Qt::Key_Down);
    const QRect cell = grid()->visualRect(measurements().index(3, 2));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    // The refused Down key and the refused click each raise their own "U81".
    EXPECT_EQ(dialogs.texts(), (QStringList{"U81", "U81"}));
    EXPECT_EQ(measurements().currentRow(), 0);

    dialogs.clear();
    // 25 is accepted, stored, and Enter moves on to row 1.
    typeAndEnter("25");
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(measurements().currentRow(), 1);
    EXPECT_EQ(storedValue(0, 1), 25);
    EXPECT_FALSE(measurements().isEditing());
}

// A lone "-" is a number still being typed, not a reading: Enter leaves the editor open on the
// same row, and the model takes no such text from any editor.
TEST_F(MeasurementPageTest, ALoneMinusIsNoReading)
{
    typeAndEnter("-");
    EXPECT_EQ(measurements().currentRow(), 0);
    EXPECT_FALSE(measurements().isEditing());
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // The model's `setData` rejects each of these texts. An empty text is accepted and stored as
    // 0.
    for (const char* text : {"-", "--", "1-", "x"})
        EXPECT_FALSE(measurements().setData(measurements().index(0, 2), QString::fromLatin1(text))) << text;
    EXPECT_FALSE(measurements().isEditing());
    EXPECT_TRUE(measurements().setData(measurements().index(0, 2), QStringLiteral("")));
    EXPECT_EQ(measurements().data(measurements().index(0, 2)).toInt(), 0);
}

// A row holding more than 25 from a statement (say readings of a USB test) cannot be left in
// hand-device mode, though nothing was edited.
TEST_F(MeasurementPageTest, LimitRunsOnEveryScroll)
{
    // Row id 2 (index 1) gets 26 in lk, which is column 11 (K), while column 3 is selected. The
    // limit therefore checks the whole row, not just the selected cell. Typing 12 into column 11
    // replaces the 26, after which Enter moves on to row 2.
    data.local().execute("update izmer set lk=26 where id=2");
    measurements().reopen();
    go(1, 3);
    dialogs.clear();
    for (int key : {int(Qt::Key_Down), int(Qt::Key_Up), int(Qt::Key_Return)})
        QTest::keyClick(grid(), Qt::Key(key));
    EXPECT_EQ(dialogs.texts(), (QStringList{"U81", "U81", "U81"}));
    EXPECT_EQ(measurements().currentRow(), 1);

    // Completing the page is refused too.
    dialogs.clear();
    find<QPushButton>("Button6")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"U81"});
    EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex);

    grid()->selectColumn(11);
    typeAndEnter("12");
    EXPECT_EQ(measurements().currentRow(), 2);
    EXPECT_EQ(storedValue(1, 11), 12);
}

// Typed readings walk as the probe's do: the position line and the framed cell follow Enter
// across the change of point, and Ctrl+Z takes the last reading back into the walk.
TEST_F(MeasurementPageTest, PositionAndRepeatWithTypedReadings)
{
    auto position = [this] { return find<QLabel>("ProbePosition")->text().toStdString(); };
    EXPECT_FALSE(find<QCheckBox>("StationValues")->isVisible());
    go(3, 1);
    EXPECT_EQ(position(), "Точка I (левая рука), замер 4 из 5");
    typeAndEnter("10");
    typeAndEnter("11");
    EXPECT_EQ(position(), "Точка A (левая рука), замер 1 из 5");
    EXPECT_EQ(grid()->nextCell(), measurements().index(0, 2));
    typeAndEnter("12");

    // Trace: 10 went to row 3 and 11 to row 4 of column 1, and 12 went to row 0 of column 2. The
    // first Ctrl+Z takes back the 12, and the second takes back the 11. Then 21 refills row 4 of
    // column 1 and 22 refills row 0 of column 2, leaving the next cell at row 1 of column 2.
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedValue(0, 2), 0);
    EXPECT_EQ(measurements().currentRow(), 0);
    EXPECT_EQ(grid()->selectedColumn(), 2);
    EXPECT_EQ(position(), "Точка A (левая рука), замер 1 из 5");
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedValue(4, 1), 0);
    EXPECT_EQ(grid()->nextCell(), measurements().index(4, 1));
    typeAndEnter("21");
    typeAndEnter("22");
    EXPECT_EQ(grid()->nextCell(), measurements().index(1, 2));
    MeasurementTable::Grid expected{};
    expected[3][0] = 10;
    expected[4][0] = 21;
    expected[0][1] = 22;
    EXPECT_EQ(stored("izmer"), expected);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();

    // After the last cell the walk has no next cell; a repeat brings it back.
    go(4, 14);
    typeAndEnter("5");
    EXPECT_TRUE(wizard->measurementPage()->nextHasFocus());
    EXPECT_FALSE(grid()->nextCell().isValid());
    find<QPushButton>("RepeatReading")->click();
    EXPECT_EQ(grid()->nextCell(), measurements().index(4, 14));
    EXPECT_EQ(storedValue(4, 14), 0);
}

// The station's values beside the raw ones are a view only: against the mean of the readings
// measured so far, and the table keeps the raw numbers.
TEST_F(UsbMeasurementPageTest, StationValuesBesideTheRawReadings)
{
    data.local().execute("update izmerusb set li=800, la=800, le=1200 where id=1");
    measurements().reopen();
    auto* shown = find<QCheckBox>("StationValues");
    EXPECT_TRUE(shown->isVisible());
    struct Case {
        int column;
        const char* plain;
        const char* withStation;
    };
    // Mean 933.33: 25 * (800 + 2800) / 4000 = 22.5, 25 * (1200 + 2800) / 4000 = 25.
    const Case cases[] = {{1, "800", "800\n22.5"}, {3, "1200", "1200\n25.0"}, {4, "0", "0"}};
    // Checking with the option off, then on, then off again shows that turning it off restores the
    // plain text. Column 4 holds 0 and gets no station value in either state.
    for (bool on : {false, true, false}) {
        shown->setChecked(on);
        for (const Case& c : cases)
            EXPECT_EQ(grid()->cellText(measurements().index(0, c.column)).toStdString(), on ? c.withStation : c.plain)
                << on;
    }
    EXPECT_EQ(storedValue(0, 3), 1200);
}

// USB mode has no limit of 25, so 1234 is stored and the row advances.
TEST_F(UsbMeasurementPageTest, AnyValueIsAccepted)
{
    typeAndEnter("1234");
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(measurements().currentRow(), 1);
    EXPECT_EQ(storedValue(0, 1), 1234);
}

TEST_F(MeasurementPageTest, EnterGoesDownTheColumnThenToTheNextPoint)
{
    auto* next = find<QPushButton>("Button6");
    for (int row = 0; row < 4; ++row) {
        // Enter without typing still moves down the column. From row 4 it wraps to row 0 of the
        // next column, and the picture changes to LA.gif.
        QTest::keyClick(grid(), Qt::Key_Return);
        EXPECT_EQ(measurements().currentRow(), row + 1);
        EXPECT_EQ(grid()->selectedColumn(), 1);
    }
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(measurements().currentRow(), 0);
    EXPECT_EQ(grid()->selectedColumn(), 2);
    EXPECT_EQ(wizard->measurementPage()->pictureFile(), "LA.gif");

    go(4, 14);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(measurements().currentRow(), 4);
    EXPECT_EQ(grid()->selectedColumn(), 14);
}

TEST_F(MeasurementPageTest, PictureAndHintFollowColumnAndHand)
{
    struct Case {
        int column;
        bool left;
        const char* picture;
        const char* hint;
    };
    // Pictures are named by hand letter L or R plus the column's point title, except columns 13
    // and 14, which show upr.gif and za.gif.
    const Case cases[] = {
        {1, true, "LI.gif", "U80"},  {1, false, "RI.gif", "U78"},   {4, true, "LL.gif", "U79"},
        {6, false, "RH.gif", "U77"}, {7, true, "LJ.gif", "U80"},    {9, false, "RF.gif", "U78"},
        {12, true, "LG.gif", "U79"}, {13, false, "upr.gif", "U76"}, {14, true, "za.gif", "U76"},
    };
    auto* hint = find<QLabel>("Label64");
    auto* picture = find<QLabel>("im_I");
    for (const Case& c : cases) {
        find<QToolButton>(c.left ? "SpeedButton1" : "SpeedButton2")->click();
        // The column before is selected and Right is pressed, so the change of column through the
        // key is what updates the picture and hint.
        grid()->selectColumn(c.column - 1);
        QTest::keyClick(grid(), Qt::Key_Right);
        EXPECT_EQ(grid()->selectedColumn(), c.column);
        EXPECT_EQ(wizard->measurementPage()->pictureFile(), c.picture) << c.column;
        EXPECT_EQ(hint->text(), c.hint) << c.column;
        EXPECT_FALSE(picture->pixmap().isNull());
    }
    // The hand buttons change only the picture and the hint; column 0 changes nothing.
    grid()->selectColumn(2);
    find<QToolButton>("SpeedButton2")->click();
    EXPECT_EQ(wizard->measurementPage()->pictureFile(), "RA.gif");
    EXPECT_TRUE(find<QToolButton>("SpeedButton2")->isChecked());
    EXPECT_FALSE(find<QToolButton>("SpeedButton1")->isChecked());
    grid()->selectColumn(0);
    find<QToolButton>("SpeedButton1")->click();
    EXPECT_EQ(wizard->measurementPage()->pictureFile(), "RA.gif");
    EXPECT_EQ(hint->text(), "U78");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(MeasurementPageTest, MissingPictureIsReportedAndTheHintStays)
{
    grid()->selectColumn(1);
    find<QToolButton>("SpeedButton1")->click();
    QFile::remove(data.path("img/LA.gif"));
    // With LA.gif removed, moving from column 1 to 2 reports one error naming the file. The
    // picture and the hint stay those of column 1.
    QTest::keyClick(grid(), Qt::Key_Right);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, "error");
    EXPECT_TRUE(dialogs.shown().front().text.contains("LA.gif"));
    EXPECT_EQ(find<QLabel>("Label64")->text(), "U80");
    EXPECT_EQ(wizard->measurementPage()->pictureFile(), "LI.gif");
}

// A few unmeasured readings: the question says how many and at which points; "No" stays on the
// page, "Yes" counts them as 1 and goes on with the summary.
TEST_F(MeasurementPageTest, CompletionAsksAboutGapsThenTurnsZerosIntoOnesAndWritesTheSummary)
{
    fill("izmer", 12);
    data.local().execute("update izmer set li=0 where id=2");
    data.local().execute("update izmer set lza=0 where id=5");
    data.local().execute("update izmer set li=7 where id=1");
    measurements().reopen();
    bool probeClosed = false;
    wizard->closeProbe = [&] { probeClosed = true; };
    dialogs.answerNext(false);
    find<QPushButton>("Button6")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex);
    const QString question =
        LanguageTexts::load(data.session().folder(), "ru").text("grid_gaps", "?").arg(2).arg(70).arg("I, ZA");
    EXPECT_EQ(dialogs.texts(), QStringList{question});

    // "Yes" asks the same question again, counts both zeros as 1, calls `closeProbe` and moves on
    // to the run page.
    dialogs.clear();
    dialogs.answerNext(true);
    find<QPushButton>("Button6")->click();
    EXPECT_TRUE(probeClosed);
    EXPECT_EQ(pages.currentIndex(), TestingWizard::RunPageIndex);
    const MeasurementTable::Grid after = stored("izmer");
    for (int row = 0; row < 5; ++row)
        for (int point = 0; point < 14; ++point)
            EXPECT_EQ(after[size_t(row)][size_t(point)],
                      row == 0 && point == 0                                      ? 7
                          : (row == 1 && point == 0) || (row == 4 && point == 13) ? 1
                                                                                  : 12);
    EXPECT_EQ(wizard->runPage()->memoLines(),
              (QStringList{QStringLiteral("U27 Иванов Иван"), "U28 06.05.1970", "U29 U63", "   U30"}));
    EXPECT_EQ(dialogs.texts(), QStringList{question});

    // With test kind 2 the last memo line becomes "U31". The memo stays at 4 lines, so it is
    // rewritten rather than appended to.
    data.session().testKind = 2;
    pages.setCurrentIndex(TestingWizard::MeasurementPageIndex);
    find<QPushButton>("Button6")->click();
    EXPECT_EQ(wizard->runPage()->memoLines().last(), "   U31");
    EXPECT_EQ(wizard->runPage()->memoLines().size(), 4);
}

// A point never measured, or most of the grid, is refused with a message that says which; the
// page stays and nothing is completed.
TEST_F(MeasurementPageTest, CompletionRefusesAPointNeverMeasuredOrAMostlyEmptyGrid)
{
    const LanguageTexts texts = LanguageTexts::load(data.session().folder(), "ru");
    struct Case {
        const char* name;
        const char* statement;
        QString message;
    };
    // Point A zero in all 5 rows names A. All points zero names all 14. Zeros in rows with id
    // above 2 leave 3 × 14 = 42 of 70 readings empty, which gives the "grid_most" message.
    // Checking `[4][1]` still at 0 shows that no gap was turned into 1.
    const Case cases[] = {
        {"point A", "update izmer set la=0", texts.text("grid_points", "?").arg("A")},
        {"untouched",
         "update izmer set li=0, la=0, le=0, ll=0, ld=0, lh=0, lj=0, lb=0, lf=0, lc=0, lk=0, lg=0, "
         "lupr=0, lza=0",
         texts.text("grid_points", "?").arg("I, A, E, L, D, H, J, B, F, C, K, G, UPR, ZA")},
        {"most of the grid",
         "update izmer set li=0, la=0, le=0, ll=0, ld=0, lh=0, lj=0, lb=0, lf=0, lc=0, lk=0, "
         "lg=0, lupr=0, lza=0 where id>2",
         texts.text("grid_most", "?").arg(42).arg(70)},
    };
    for (const Case& c : cases) {
        fill("izmer", 12);
        data.local().execute(c.statement);
        measurements().reopen();
        pages.setCurrentIndex(TestingWizard::MeasurementPageIndex);
        dialogs.clear();
        find<QPushButton>("Button6")->click();
        EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex) << c.name;
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(stored("izmer")[4][1], 0) << c.name << ": the gaps were completed";
    }
}

// Completing the page in USB mode converts: all 800 give 20. The statement is also written to
// erroru1.txt in the working folder.
TEST_F(UsbMeasurementPageTest, CompletionConvertsTheRawReadings)
{
    // erroru1.txt is written to the current working folder, so the test switches to the fixture
    // folder and switches back at the end.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    struct Case {
        double raw;
        double expected;
    };
    for (const Case c : {Case{800, 20}}) {
        fill("izmerusb", c.raw);
        measurements().reopen();
        pages.setCurrentIndex(TestingWizard::MeasurementPageIndex);
        find<QPushButton>("Button6")->click();
        EXPECT_EQ(pages.currentIndex(), TestingWizard::RunPageIndex);
        for (const auto& row : stored("izmer"))
            for (double v : row)
                EXPECT_DOUBLE_EQ(v, c.expected) << c.raw;
        const QByteArray trace = folder.read("erroru1.txt");
        // The trace starts with the update statement over both tables and holds the raw readings
        // formatted with four decimals.
        EXPECT_TRUE(trace.startsWith("update izmer a, izmerusb b set \n")) << trace.left(40).constData();
        EXPECT_TRUE(trace.contains("800.0000"));
    }
    QDir::setCurrent(previous);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

} // namespace
