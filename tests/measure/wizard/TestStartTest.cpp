/*
 * Tests how the wizard starts a test from the patient register and then walks the patient page.
 * startTest returns NoPatients, Refused or Started, and the tests read its effects from the stored
 * tables, the settings file, the session, the dialogs the fixture records and the current page
 * index. StartTest seeds two patients and two archived tests before the register opens,
 * makeArchive builds the results archive a repeat start reads, and UsbWizardTest gives the variant
 * whose readings live in izmerusb. Each test sets the register selection and the run marker before
 * calling startTest, since both steer what a start keeps.
 */
#include "WizardFixture.h"
#include "common/LanguageTexts.h"
#include "common/StationSettings.h"
#include "common/ZipArchive.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class UsbWizardTest : public WizardTest {
protected:
    // The tests on this fixture expect their readings in izmerusb and the probe hook in place of
    // the calibration page.
    UsbWizardTest() : WizardTest(1) {}
};

class StartTest : public WizardTest {
protected:
    // Patient 1 (a man) with two stored tests, patient 2 (a woman) without any.
    StartTest()
    {
        // Patients are added before openRegister so the register loads them; a birth date given as
        // yyyy-MM-dd appears on the patient page as dd.MM.yyyy.
        addPatient(1, QStringLiteral("Иванов Иван"), 1, "1970-05-06");
        addPatient(2, QStringLiteral("Петрова Анна"), 0, "1985-11-23");
        // The last argument is the reading the test carries: PrimaryStartByRunMarker gets 3 from
        // history row 1, so the older test is listed after the newer one.
        addTest(1, "2024-03-01 09:00:00", "old.zip", 3);
        addTest(1, "2024-04-01 09:00:00", "new.zip", 7);
        openRegister();
    }

    // Writes the results as src/date.ini and zips only that file as arh/<name>, reporting zip's
    // error text if the archive cannot be made.
    void makeArchive(const QString& name, const QByteArray& results)
    {
        folder.write("src/date.ini", results);
        QString error;
        ASSERT_TRUE(zip::create(data.path("arh/" + name), {folder.file("src/date.ini")}, &error))
            << error.toStdString();
    }

    QString label(const char* name) { return find<QLabel>(name)->text(); }
    // Stored column 0 is the first point, shown by the model in column 1, so this matches
    // measurements().value(0, 1).
    double firstReading() { return stored("izmer")[0][0]; }
};

TEST_F(StartTest, EmptyRegisterShowsThePatientList)
{
    data.local().execute("delete from pacient");
    openRegister();
    pages.setCurrentIndex(0);
    // The flag is cleared on each pass so that both kinds must show the patient list on their own,
    // and neither may leave page 0.
    for (int kind : {1, 2}) {
        patientListShown = false;
        EXPECT_EQ(wizard->startTest(kind), TestingWizard::Start::NoPatients);
        EXPECT_TRUE(patientListShown);
        EXPECT_EQ(pages.currentIndex(), 0);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// pr_sb 0 starts from zeros; pr_sb 1 keeps the table, or takes the selected earlier test's
// readings for a patient who has one.
TEST_F(StartTest, PrimaryStartByRunMarker)
{
    struct Case {
        int marker;
        int patient;
        double expected;
    };
    // Marker 0 zeros the table for both patients; marker 1 takes 3 from patient 1's older test and
    // keeps the filled 99 for patient 2, who has no test.
    const Case cases[] = {{0, 1, 0}, {0, 2, 0}, {1, 1, 3}, {1, 2, 99}};
    for (const Case& c : cases) {
        // The fill goes straight into the table, so the model is reopened to see the 99.
        fill("izmer", 99);
        wizard->measurements().reopen();
        setRunMarker(c.marker);
        ASSERT_TRUE(reg->patients().locate(c.patient));
        if (c.patient == 1)
            reg->history().setCurrentRow(1); // the older test, not the latest
        EXPECT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
        EXPECT_EQ(firstReading(), c.expected) << c.marker << " " << c.patient;
        EXPECT_EQ(wizard->measurements().value(0, 1), c.expected);
        EXPECT_EQ(data.session().testKind, 1);
        EXPECT_EQ(pages.currentIndex(), TestingWizard::PatientPage);
        EXPECT_EQ(label("LID"), QString::number(c.patient));
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// Readings measured but not run stay for their patient: leaving the run page asks; the same
// patient's next test may go on with them; another patient's test discards them only when the
// operator agrees, otherwise it does not start. A completed run leaves nothing pending.
TEST_F(StartTest, ReadingsNotRunStayForTheirPatientUntilDiscarded)
{
    const LanguageTexts texts = LanguageTexts::load(data.session().folder(), "ru");
    // Reads the settings anew on each call, so every check sees what the wizard wrote last.
    const auto pending = [this] { return StationSettings(data.session().folder()).pendingReadingsPatient(); };
    ASSERT_TRUE(reg->patients().locate(1));
    ASSERT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
    fill("izmer", 11);
    wizard->measurements().reopen();
    pages.setCurrentIndex(TestingWizard::MeasurementPageIndex);
    pages.activateWindow();
    // The window must be active for the focus checks that follow.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    find<QPushButton>("Button6")->setFocus();
    // Leaving the measurement page with readings measured but not run marks patient 1 as their
    // owner.
    wizard->measurementPageNext();
    ASSERT_EQ(pages.currentIndex(), TestingWizard::RunPageIndex) << qPrintable(dialogs.texts().join('|'));
    EXPECT_EQ(pending(), 1);
    EXPECT_EQ(QApplication::focusWidget(), find<QComboBox>("ComboBox6")) << "no company is chosen yet";

    dialogs.clear();
    // answerNext queues the reply to the next question: No to leaving keeps the run page.
    dialogs.answerNext(false);
    find<QPushButton>("Button11")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::RunPageIndex);
    EXPECT_EQ(dialogs.texts(), QStringList{texts.text("readings_leave", "?")});
    dialogs.answerNext(true);
    find<QPushButton>("Button11")->click();
    EXPECT_EQ(pages.currentIndex(), 0);

    // Another patient: "No" keeps the readings and does not start; the same patient goes on.
    ASSERT_TRUE(reg->patients().locate(2));
    dialogs.clear();
    dialogs.answerNext(false);
    EXPECT_EQ(wizard->startTest(1), TestingWizard::Start::Refused);
    // The discard question names the patient the readings belong to, 1, not the one now selected.
    EXPECT_EQ(dialogs.texts(), QStringList{texts.text("readings_discard", "?").arg(1)});
    EXPECT_EQ(firstReading(), 11);
    ASSERT_TRUE(reg->patients().locate(1));
    dialogs.clear();
    dialogs.answerNext(true);
    ASSERT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
    EXPECT_EQ(dialogs.texts(), QStringList{texts.text("readings_resume", "?")});
    EXPECT_EQ(firstReading(), 11);
    EXPECT_EQ(pending(), 1);

    // Another patient, "Yes": discarded, nothing pending any more.
    ASSERT_TRUE(reg->patients().locate(2));
    // No clear here: only the outcome is checked, the readings zeroed and the pending patient back
    // to 0.
    dialogs.answerNext(true);
    ASSERT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
    EXPECT_EQ(firstReading(), 0);
    EXPECT_EQ(pending(), 0);
}

TEST_F(StartTest, OrganListsPresetBySex)
{
    struct Case {
        int patient;
        QString name, birth, sex;
        int index[4];
        bool enabled[4];
    };
    // Per patient, the index and enabled state of ComboBox1 to ComboBox4: for the man the middle
    // two sit at 2 and are locked, for the woman the fourth is.
    const Case cases[] = {
        {1, QStringLiteral("Иванов Иван"), "06.05.1970", "U63", {0, 2, 2, 0}, {true, false, false, true}},
        {2, QStringLiteral("Петрова Анна"), "23.11.1985", "U62", {0, 0, 0, 2}, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        // Answers of an earlier start must not survive.
        for (int i = 1; i <= 4; ++i)
            find<QComboBox>(QStringLiteral("ComboBox%1").arg(i).toLatin1().constData())->setCurrentIndex(1);
        find<QLineEdit>("Edit2")->setText("old");
        ASSERT_TRUE(reg->patients().locate(c.patient));
        ASSERT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
        EXPECT_EQ(label("Lfio"), c.name);
        EXPECT_EQ(label("Ldat_r"), c.birth);
        EXPECT_EQ(label("Lsex"), c.sex);
        EXPECT_TRUE(find<QLineEdit>("Edit2")->text().isEmpty());
        for (int i = 0; i < 4; ++i) {
            auto* box = find<QComboBox>(QStringLiteral("ComboBox%1").arg(i + 1).toLatin1().constData());
            EXPECT_EQ(box->currentIndex(), c.index[i]) << c.patient << " list " << i + 1;
            EXPECT_EQ(box->isEnabled(), c.enabled[i]) << c.patient << " list " << i + 1;
        }
    }
    // Checked after the last case, the woman, so these are the texts at index 0 of ComboBox2 and
    // index 2 of ComboBox4.
    EXPECT_EQ(find<QComboBox>("ComboBox2")->currentText(), QStringLiteral("---"));
    EXPECT_EQ(find<QComboBox>("ComboBox4")->currentText(), QStringLiteral("Не удалена"));
}

TEST_F(StartTest, RepeatRefusals)
{
    makeArchive("new.zip", "[osn]\n");
    struct Case {
        int patient;
        int historyRow;
        QString message;
    };
    // Patient 2 has no earlier test at all, which gives the two-line refusal; the second case
    // needs old.zip, which is never made.
    const Case cases[] = {
        {2, -1, "U66\r\nU65"},
        // The selected earlier test has no archive although the latest has one.
        {1, 1, "U66\r\nU67\r\nU64"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        setRunMarker(0);
        fill("izmer", 9);
        ASSERT_TRUE(reg->patients().locate(c.patient));
        if (c.historyRow >= 0)
            reg->history().setCurrentRow(c.historyRow);
        // Leftovers in the label, the table and sdate.ini show that the reset runs even when the
        // start is refused.
        find<QLabel>("Lfio")->setText("earlier patient");
        pages.setCurrentIndex(0);
        EXPECT_EQ(wizard->startTest(2), TestingWizard::Start::Refused);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(pages.currentIndex(), 0);
        // The reset ran first.
        EXPECT_EQ(firstReading(), 0);
        EXPECT_TRUE(label("Lfio").isEmpty());
        EXPECT_FALSE(QFile::exists(data.path("base/sdate.ini")));
    }
}

TEST_F(StartTest, RepeatTakesTheEarlierResultsAndNeverItsReadings)
{
    // Different galob values show which test's results were copied, and the stale sdate.ini shows
    // that it is overwritten.
    makeArchive("new.zip", "[osn]\ngalob=new\n");
    makeArchive("old.zip", "[osn]\ngalob=old\n");
    folder.write("base/sdate.ini", "stale");
    for (int marker : {0, 1}) {
        setRunMarker(marker);
        fill("izmer", 11);
        ASSERT_TRUE(reg->patients().locate(1));
        reg->history().setCurrentRow(1);
        EXPECT_EQ(wizard->startTest(2), TestingWizard::Start::Started);
        EXPECT_EQ(folder.read("base/sdate.ini"), "[osn]\ngalob=old\n");
        // Marker 0 zeros the table and marker 1 keeps the filled 11; unlike a primary start, the
        // older test's readings are never loaded.
        EXPECT_EQ(firstReading(), marker == 0 ? 0 : 11);
        EXPECT_EQ(data.session().testKind, 2);
        EXPECT_EQ(pages.currentIndex(), TestingWizard::PatientPage);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(StartTest, RepeatWithoutResultsInTheArchiveIsRefusedWithTheReason)
{
    // The archive holds only other.txt and no date.ini, so there are no results to copy.
    folder.write("src/other.txt", "x");
    QString error;
    ASSERT_TRUE(zip::create(data.path("arh/new.zip"), {folder.file("src/other.txt")}, &error));
    ASSERT_TRUE(reg->patients().locate(1));
    EXPECT_EQ(wizard->startTest(2), TestingWizard::Start::Refused);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, "error");
    EXPECT_FALSE(QFile::exists(data.path("base/sdate.ini")));
}

TEST_F(StartTest, PatientPageChecksInOrder)
{
    pages.setCurrentIndex(TestingWizard::PatientPage);
    // Before any start the same button is refused with its own message.
    find<QPushButton>("Button1")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"U22"});

    ASSERT_TRUE(reg->patients().locate(1));
    ASSERT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
    dialogs.clear();
    find<QPushButton>("Button1")->click();
    find<QComboBox>("ComboBox1")->setCurrentIndex(1);
    // Index 1 of ComboBox1 is still not enough: both clicks give U23.
    find<QPushButton>("Button1")->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"U23", "U23"}));
    EXPECT_EQ(pages.currentIndex(), TestingWizard::PatientPage);

    find<QComboBox>("ComboBox4")->setCurrentIndex(2);
    dialogs.clear();
    // With ComboBox4 at 2 and no complaint typed the page asks; No stays on the page, Yes goes on
    // to calibration.
    dialogs.answerNext(false);
    find<QPushButton>("Button1")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"U24"});
    EXPECT_EQ(pages.currentIndex(), TestingWizard::PatientPage);

    dialogs.answerNext(true);
    find<QPushButton>("Button1")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::CalibrationPageIndex);

    find<QPushButton>("Button5")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::PatientPage);
    find<QLineEdit>("Edit2")->setText(QStringLiteral("головная боль"));
    dialogs.clear();
    // Once Edit2 holds a complaint, the same step goes on without asking.
    find<QPushButton>("Button1")->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(pages.currentIndex(), TestingWizard::CalibrationPageIndex);
    find<QPushButton>("Button2")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::HomePage);
}

TEST_F(UsbWizardTest, UsbModeNeverShowsTheCalibrationPage)
{
    addPatient(1, QStringLiteral("Иванов Иван"), 1);
    openRegister();
    fill("izmerusb", 640);
    // Marker 0 makes the start zero izmerusb, which the first check confirms against the filled
    // 640.
    setRunMarker(0);
    bool probeEntered = false;
    // Replacing the hook records that the page asked to enter USB measurement.
    wizard->enterUsbMeasurement = [&] { probeEntered = true; };
    ASSERT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
    EXPECT_EQ(stored("izmerusb")[0][0], 0);
    find<QComboBox>("ComboBox1")->setCurrentIndex(2);
    find<QComboBox>("ComboBox4")->setCurrentIndex(1);
    find<QLineEdit>("Edit2")->setText("x");
    find<QPushButton>("Button1")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex);
    EXPECT_TRUE(probeEntered);
    EXPECT_EQ(wizard->measurements().table(), "izmerusb");
}

} // namespace

namespace {

// A test made in USB mode stored raw probe numbers; they go back into izmerusb unconverted.
TEST_F(UsbWizardTest, PreviousReadingsReturnToTheUsbTableUnconverted)
{
    addPatient(1, QStringLiteral("Иванов Иван"), 1);
    // The test is added with its extra flag set, as the USB-mode test this case is about.
    addTest(1, "2024-04-01 09:00:00", "new.zip", 1200, true);
    openRegister();
    setRunMarker(1);
    ASSERT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
    const MeasurementTable::Grid raw = stored("izmerusb");
    // The expected values rise by 100 per row and 1 per column from 1200, so a swapped row or
    // column fails; stored column 13 is model column 14.
    EXPECT_EQ(raw[0][0], 1300);
    EXPECT_EQ(raw[0][13], 1313);
    EXPECT_EQ(raw[4][13], 1713);
    EXPECT_EQ(wizard->measurements().value(4, 14), 1713);
    EXPECT_EQ(stored("izmer")[0][0], 0);
}

// Every control that the interface texts of the wizard address is on the pages by its name.
TEST_F(WizardTest, PagesCarryTheNamesTheTextsAddress)
{
    const char* names[] = {
        "Label13",   "Label22",   "GroupBox1", "Label17",   "Label18",   "Label19",  "GroupBox3",    "Label1",
        "Label2",    "Label3",    "Label4",    "Label5",    "Label11",   "Label12",  "Button1",      "Button2",
        "Label14",   "Label20",   "Label21",   "Label23",   "Label26",   "Label48",  "Label55",      "Label56",
        "Label57",   "Label58",   "Label59",   "Label60",   "Label61",   "Label62",  "Label63",      "Button4",
        "Button5",   "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "Label24",  "SpeedButton1", "SpeedButton2",
        "Button6",   "GLIzm",     "Label25",   "Label28",   "Button9",   "Button11", "Label15",      "Label67",
        "CheckBox3", "CheckBox1", "CheckBox2", "Label68",   "Label70",   "Label69",  "Button3",      "CheckBox4",
        "TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "LID",       "Lfio",     "Ldat_r",       "Lsex",
        "Edit2",     "SpinEdit1", "SpinEdit2", "SpinEdit3", "SpinEdit4", "Image1",   "im_I",         "Label64",
        "Shape1",    "ComboBox6", "Memo2",     "Panel1"};
    // Exactly one widget per name, so a text addressed by name reaches a single control.
    for (const char* name : names)
        EXPECT_EQ(pages.findChildren<QWidget*>(QLatin1String(name)).size(), 1) << name;
}

} // namespace
