/*
 * Drives a test through the patient, calibration, measurement and run pages. startTest settles any
 * pending readings and, for kinds 1 and 2, loads or extracts earlier results before filling the
 * patient page. Each page's Next or Back handler checks its page and moves on through show(),
 * which only forwards to showPage. The station settings hold the id of the patient whose readings
 * are measured but not yet run: it is set when the measurement page is completed and read when a
 * test starts or the operator leaves.
 */
#include "station/measure/wizard/TestingWizard.h"

#include "common/LanguageTexts.h"
#include "common/NumberText.h"
#include "common/StationSettings.h"
#include "station/data/DataModule.h"
#include "station/measure/readings/EarlierResults.h"
#include "station/measure/readings/MeasurementModel.h"
#include "station/measure/readings/MeasurementTable.h"
#include "station/measure/readings/ReadingCompleteness.h"
#include "station/measure/wizard/CalibrationPage.h"
#include "station/measure/wizard/MeasurementPage.h"
#include "station/measure/wizard/PatientDataPage.h"
#include "station/measure/wizard/ProbeController.h"
#include "station/measure/wizard/RunPage.h"
#include "station/patients/Guarded.h"
#include "station/patients/PatientRegister.h"

#include <QPushButton>

namespace {
const QString kBreak = QStringLiteral("\r\n");
} // namespace

// Members are built in declaration order, so m_measurements exists before the measurement page and
// the probe that take it by reference, and the probe comes last because it needs the page.
TestingWizard::TestingWizard(DataModule& data, PatientRegister& reg, QWidget* pageParent)
    : QObject(pageParent), m_data(data), m_register(reg), m_measurements(new MeasurementModel(data, this)),
      m_patientPage(new PatientDataPage(pageParent)), m_calibrationPage(new CalibrationPage(pageParent)),
      m_measurementPage(new MeasurementPage(data, *m_measurements, pageParent)), m_runPage(new RunPage(pageParent)),
      m_probe(new ProbeController(data, *m_measurementPage, *m_measurements, this))
{
    // The probe is the default for both hooks. The main window may replace these public functions,
    // and patientPageNext falls back to typing-only preparation when enterUsbMeasurement is empty.
    enterUsbMeasurement = [this] { m_probe->enterMeasurement(); };
    closeProbe = [this] { m_probe->close(); };
    m_calibrationPage->setPicture(data.path(QStringLiteral("img/calib.gif")));
    connect(m_patientPage->nextButton(), &QPushButton::clicked, this, &TestingWizard::patientPageNext);
    connect(m_patientPage->backButton(), &QPushButton::clicked, this, &TestingWizard::patientPageBack);
    connect(m_calibrationPage->nextButton(), &QPushButton::clicked, this, &TestingWizard::calibrationPageNext);
    connect(m_calibrationPage->backButton(), &QPushButton::clicked, this, &TestingWizard::calibrationPageBack);
    connect(m_measurementPage->nextButton(), &QPushButton::clicked, this, &TestingWizard::measurementPageNext);
    // Only Next Patient is wired here; the run page's runRequested is set by WizardRun::attach.
    m_runPage->nextPatient = [this] { goToNextPatient(); };
}

QString TestingWizard::text(Message message) const { return m_data.session().u(message); }

void TestingWizard::show(int index)
{
    if (showPage)
        showPage(index);
}

void TestingWizard::openMeasurement(const QString& table)
{
    guarded(m_data.dialogs(), [&] { m_measurements->open(table); });
}

void TestingWizard::reopenMeasurement(const QString& table)
{
    // An open model only reloads, so the grid shows what reset or load just wrote without choosing
    // the table again.
    if (m_measurements->isOpen())
        m_measurements->reopen();
    else
        m_measurements->open(table);
}

void TestingWizard::resetMeasurements()
{
    const QString table = MeasurementTable::tableFor(m_data.usb);
    m_patientPage->clearComplaints();
    // Empties the stored readings between clearing the complaints and the patient, then reloads
    // the model so the grid shows the empty table.
    MeasurementTable(m_data.local(), table).reset();
    reopenMeasurement(table);
    m_patientPage->clearPatient();
}

void TestingWizard::loadPreviousReadings()
{
    const QString table = MeasurementTable::tableFor(m_data.usb);
    HistoryTable& history = m_register.history();
    // Uses the history's current row, or row 0 when it has none; startTest calls this only when
    // the history has at least one row.
    MeasurementTable(m_data.local(), table).load(history.readings(history.atRow() ? history.currentRow() : 0));
    reopenMeasurement(table);
}

// True means the repeat may not start and the operator has been told why: no earlier test, no
// archive for the current one, or a failed extraction. False means the results went to
// base/sdate.ini.
bool TestingWizard::refuseRepeat()
{
    HistoryTable& history = m_register.history();
    if (history.rowCount() == 0) {
        m_data.dialogs().information(text(Message::RepeatNotStarted) + kBreak + text(Message::RepeatNoEarlierTest));
        return true;
    }
    const QString archive =
        earlier::archiveOf(m_data.session().folder(), history.currentText(QStringLiteral("file_name")));
    if (archive.isEmpty()) {
        m_data.dialogs().information(text(Message::RepeatNotStarted) + kBreak
                                     + text(Message::RepeatEarlierArchiveMissing) + kBreak
                                     + text(Message::ChooseAnotherTest));
        return true;
    }
    QString error;
    if (!earlier::extractResults(archive, m_data.path(QStringLiteral("base/sdate.ini")), &error)) {
        m_data.dialogs().error(error);
        return true;
    }
    return false;
}

void TestingWizard::fillPatient()
{
    const PatientTable::Record patient = m_register.patients().currentRecord();
    // Sex 0 shows the woman text and any other value the man text; the organ questions start from
    // that sex's preset.
    m_patientPage->showPatient({QString::number(patient.id), patient.name, numtext::dateText(patient.birth),
                                text(patient.sex == 0 ? Message::WomanText : Message::ManText)});
    m_patientPage->setOrgans(OrganPreset::forSex(patient.sex));
}

TestingWizard::Start TestingWizard::startTest(int kind)
{
    // Each early return in the lambda leaves Refused, except an empty patient list, which gives
    // NoPatients.
    Start outcome = Start::Refused;
    guarded(m_data.dialogs(), [&] {
        // The test takes the patient as the list shows it: an edit not yet posted is stored first.
        m_register.patients().post();
        const int runMarker = StationSettings(m_data.session().folder()).runMarker();
        if (m_register.patients().rowCount() == 0) {
            if (showPatientList)
                showPatientList();
            outcome = Start::NoPatients;
            return;
        }
        // Only GoOn keeps the readings; None and Discard both reset the table and clear the
        // pending owner to 0. KeepOthers, another patient's readings kept, stops the test.
        if (runMarker == 0) {
            const PendingChoice pending = choosePendingReadings();
            if (pending == PendingChoice::KeepOthers)
                return;
            if (pending != PendingChoice::GoOn) {
                resetMeasurements();
                StationSettings(m_data.session().folder()).setPendingReadingsPatient(0);
            }
        }
        if (kind == 1 && m_register.history().rowCount() >= 1 && runMarker == 1)
            loadPreviousReadings();
        // On refusal the patient page is neither filled nor shown.
        if (kind == 2 && refuseRepeat())
            return;
        fillPatient();
        // Stored before the page shows; summary() reads it to name the test.
        m_data.session().testKind = kind;
        show(PatientPage);
        outcome = Start::Started;
    });
    return outcome;
}

void TestingWizard::startPrimaryTest() { startTest(1); }
void TestingWizard::startRepeatTest() { startTest(2); }

void TestingWizard::patientPageNext()
{
    // Checks stop at the first failure: a chosen patient, an answer to each of the four organ
    // questions (0 is unanswered), then complaints, which may be empty only if the operator
    // agrees.
    if (m_patientPage->patientName().isEmpty()) {
        m_data.dialogs().information(text(Message::NoPatientChosen));
        return;
    }
    for (int list = 0; list < 4; ++list)
        if (m_patientPage->organ(list) == 0) {
            m_data.dialogs().information(text(Message::OrganQuestionOpen));
            return;
        }
    if (m_patientPage->complaints().isEmpty() && !m_data.dialogs().question(text(Message::NoComplaintsQuestion)))
        return;
    // usb 1 skips the calibration page and goes straight to measurement.
    const bool usb = m_data.usb == 1;
    show(usb ? MeasurementPageIndex : CalibrationPageIndex);
    m_calibrationPage->enter();
    if (!usb)
        return;
    if (enterUsbMeasurement)
        enterUsbMeasurement();
    else
        m_measurementPage->startAtFirstPoint();
}

void TestingWizard::patientPageBack() { show(HomePage); }

void TestingWizard::calibrationPageNext()
{
    // Only done() equal to 1 counts; otherwise the calibration page is shown again before the
    // message.
    if (m_calibrationPage->calibration().done() != 1) {
        show(CalibrationPageIndex);
        m_data.dialogs().information(text(Message::CalibrationNotDone));
        return;
    }
    show(MeasurementPageIndex);
    m_measurementPage->startAtFirstPoint();
}

void TestingWizard::calibrationPageBack() { show(PatientPage); }

void TestingWizard::convertUsbReadings()
{
    MeasurementTable::convertUsbReadings(m_data.local(), m_data.path(QStringLiteral("erroru1.txt")));
}

QStringList TestingWizard::summary() const
{
    // Name, birth date and sex as the patient page shows them, then the test kind indented by
    // three spaces: kind 1 is primary, any other kind repeat.
    return {text(Message::NameLabel) + QLatin1Char(' ') + m_patientPage->patientName(),
            text(Message::BirthLabel) + QLatin1Char(' ') + m_patientPage->birthText(),
            text(Message::SexLabel) + QLatin1Char(' ') + m_patientPage->sexText(),
            QStringLiteral("   ")
                + text(m_data.session().testKind == 1 ? Message::PrimaryTestSummary : Message::RepeatTestSummary)};
}

void TestingWizard::measurementPageNext()
{
    // The probe is closed even when the gap check below keeps the page open.
    if (closeProbe)
        closeProbe();
    if (!m_measurements->completeZeros([this](const MeasurementTable::Grid& grid) { return acceptGaps(grid); }))
        return;
    if (m_data.usb == 1) {
        // Set only after convertUsbReadings returns, so a conversion that does not finish keeps
        // the operator on this page.
        bool converted = false;
        guarded(m_data.dialogs(), [&] {
            convertUsbReadings();
            converted = true;
        });
        if (!converted)
            return;
    }
    // Marks this patient's readings as measured but not run. WizardRun clears the mark to 0 after
    // a completed run.
    StationSettings(m_data.session().folder()).setPendingReadingsPatient(m_data.session().patientId);
    m_runPage->setSummary(summary());
    show(RunPageIndex);
}

void TestingWizard::goToNextPatient()
{
    if (StationSettings(m_data.session().folder()).pendingReadingsPatient() != 0
        && !m_data.dialogs().question(languageText("readings_leave")))
        return;
    show(HomePage);
}

QString TestingWizard::languageText(const char* key) const
{
    // Loads the language file on each call; a missing key gives kMessageMissing.
    return LanguageTexts::load(m_data.session().folder(), m_data.lang)
        .text(QLatin1String(key), LanguageTexts::kMessageMissing);
}

TestingWizard::PendingChoice TestingWizard::choosePendingReadings()
{
    const int owner = StationSettings(m_data.session().folder()).pendingReadingsPatient();
    // Owner 0 means nothing is pending. For the current patient, yes resumes (GoOn) and no
    // discards. For any other owner, named in the question, yes discards and no keeps them
    // (KeepOthers).
    if (owner == 0)
        return PendingChoice::None;
    if (owner == m_register.patients().currentRecord().id)
        return m_data.dialogs().question(languageText("readings_resume")) ? PendingChoice::GoOn
                                                                          : PendingChoice::Discard;
    return m_data.dialogs().question(languageText("readings_discard").arg(owner)) ? PendingChoice::Discard
                                                                                  : PendingChoice::KeepOthers;
}

bool TestingWizard::acceptGaps(const MeasurementTable::Grid& grid) const
{
    const ReadingCompleteness gaps = ReadingCompleteness::of(grid);
    // Checks go from hardest to mildest: no gaps are accepted at once, a whole unmeasured point or
    // a refused share only informs and rejects, and otherwise the operator decides.
    if (gaps.unmeasured == 0)
        return true;
    const QString of = QString::number(ReadingCompleteness::kCells);
    if (!gaps.unmeasuredPoints.isEmpty()) {
        m_data.dialogs().information(languageText("grid_points").arg(gaps.unmeasuredPoints.join(QStringLiteral(", "))));
        return false;
    }
    if (gaps.refused()) {
        m_data.dialogs().information(languageText("grid_most").arg(gaps.unmeasured).arg(of));
        return false;
    }
    // The count, the cell total and the joined points with gaps fill the text's markers in that
    // order.
    return m_data.dialogs().question(
        languageText("grid_gaps").arg(gaps.unmeasured).arg(of, gaps.pointsWithGaps.join(QStringLiteral(", "))));
}
