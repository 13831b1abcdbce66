/*
 * Tests drive the calibration page the way an operator does, stepping each spin field one key
 * press at a time, and then check which labels and spin boxes are shown, the value of
 * `calibration().done()`, and whether "Button4" moves on to the measurement page or shows "U25"
 * and stays. A table of cases covers edge combinations of the four fields. Further tests check
 * that a field keeps within 0 to 30, and that the first primary test after start-up is refused
 * while a later one goes on at once.
 */
#include "station/measure/readings/Calibration.h"
#include "WizardFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// One operator action: `field` is the digit in "SpinEditN" (1 to 4), and `value` is where that
// field is stepped to.
struct Step {
    int field;
    int value;
};

// Expected outcome of a case: `step2` for the second-step widgets, `ready` for Label21/Label63,
// `minimal` for Label26/Label62, and `done` for `calibration().done()`, where 1 also means
// "Button4" leaves the page without a dialog.
struct Case {
    const char* name;
    std::vector<Step> steps;
    bool step2;
    bool ready;
    bool minimal;
    int done;
};

// The operator's way: every field moves one step at a time from where it stands.
const Case kCases[] = {
    {"10 and 12 is ready at once", {{1, 10}, {2, 12}}, false, true, false, 1},
    {"25 and 12 needs step 2", {{1, 25}, {2, 12}}, true, false, false, 0},
    {"12 and 25 needs step 2", {{1, 12}, {2, 25}}, true, false, false, 0},
    {"0 and 12 hides both and goes on", {{2, 12}}, false, false, false, 1},
    {"step 2 with 26 and 27 says minimal and ready", {{1, 25}, {2, 12}, {3, 26}, {4, 27}}, true, true, true, 1},
    {"step 2 with 10 and 11 is ready", {{1, 25}, {2, 12}, {3, 10}, {4, 11}}, true, true, false, 1},
    {"step 2 with 10 and 0 hides the instruction", {{1, 25}, {2, 12}, {3, 10}}, true, false, false, 1},
};

class CalibrationPageTest : public WizardTest {
protected:
    CalibrationPage* page() { return wizard->calibrationPage(); }

    // Presses Up or Down until the target is reached, so every value in between passes through the
    // spin box and its handlers. The target must lie inside the field's range, or the loop never
    // reaches it.
    void stepTo(int field, int value)
    {
        auto* spin = find<QSpinBox>(QStringLiteral("SpinEdit%1").arg(field).toLatin1().constData());
        while (spin->value() != value)
            QTest::keyClick(spin, spin->value() < value ? Qt::Key_Up : Qt::Key_Down);
    }

    // Uses `isHidden` rather than `isVisible`, so the answer reflects the widget's own hidden flag
    // even when the page itself is not on screen.
    bool shown(const char* name) { return !find<QWidget>(name)->isHidden(); }

    void expectView(const Case& c)
    {
        for (const char* name : {"Label20", "Label59", "Label60", "Label61", "SpinEdit3", "SpinEdit4"})
            EXPECT_EQ(shown(name), c.step2) << c.name << " " << name;
        for (const char* name : {"Label21", "Label63"})
            EXPECT_EQ(shown(name), c.ready) << c.name << " " << name;
        for (const char* name : {"Label26", "Label62"})
            EXPECT_EQ(shown(name), c.minimal) << c.name << " " << name;
        EXPECT_EQ(page()->calibration().done(), c.done) << c.name;
    }
};

TEST_F(CalibrationPageTest, EdgeExamplesThroughTheSpinFields)
{
    for (const Case& c : kCases) {
        // `enter()` puts every field back to 0 before each case, so each case's steps start from 0
        // and not from the previous case's values.
        page()->enter();
        for (const Step& s : c.steps)
            stepTo(s.field, s.value);
        expectView(c);

        // A case that moved on left the measurement page current, so the calibration page is made
        // current again before "Button4" is pressed.
        dialogs.clear();
        pages.setCurrentIndex(TestingWizard::CalibrationPageIndex);
        find<QPushButton>("Button4")->click();
        if (c.done == 1) {
            EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex) << c.name;
            EXPECT_TRUE(dialogs.texts().isEmpty()) << c.name;
        } else {
            EXPECT_EQ(pages.currentIndex(), TestingWizard::CalibrationPageIndex) << c.name;
            EXPECT_EQ(dialogs.texts(), QStringList{"U25"}) << c.name;
        }
        // Entering again puts every field back to 0 with its handler.
        page()->enter();
        for (int field = 1; field <= 4; ++field)
            EXPECT_EQ(page()->calibration().value(field), 0);
    }
}

// Field 1 accepts 0 to 30. Up at 30 stays at 30, and a typed "7" that would leave the range is
// refused, so both the spin box and the calibration model keep 30.
TEST_F(CalibrationPageTest, FieldsTakeStepsOnlyWithinTheirRange)
{
    auto* spin = find<QSpinBox>("SpinEdit1");
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 30);
    stepTo(1, 30);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 30);
    QTest::keyClicks(spin, "7");
    EXPECT_EQ(spin->value(), 30);
    EXPECT_EQ(page()->calibration().value(1), 30);
}

// The first test after start-up finds every field at 0: nothing changes, "Далее" is refused.
// A later test follows one that left values, and the reset to 0 runs the zero case.
TEST_F(CalibrationPageTest, FirstTestIsRefusedUntilValuesLaterTestGoesOnAtOnce)
{
    addPatient(1, QStringLiteral("Иванов Иван"), 1);
    openRegister();
    // An ASSERT inside this lambda returns only from the lambda, not from the test, so a failed
    // arrival on the calibration page still lets the test body run on.
    auto startAndReachCalibration = [&] {
        wizard->startPrimaryTest();
        find<QLineEdit>("Edit2")->setText("boli");
        find<QComboBox>("ComboBox1")->setCurrentIndex(2);
        find<QComboBox>("ComboBox4")->setCurrentIndex(2);
        find<QPushButton>("Button1")->click();
        ASSERT_EQ(pages.currentIndex(), TestingWizard::CalibrationPageIndex);
    };
    startAndReachCalibration();
    dialogs.clear();
    find<QPushButton>("Button4")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"U25"});
    EXPECT_EQ(pages.currentIndex(), TestingWizard::CalibrationPageIndex);

    stepTo(1, 10);
    stepTo(2, 12);
    find<QPushButton>("Button4")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex);

    // This second test starts with fields holding the 10 and 12 left by the first one.
    startAndReachCalibration();
    dialogs.clear();
    find<QPushButton>("Button4")->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex);
}

} // namespace
