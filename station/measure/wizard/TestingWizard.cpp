#include "station/measure/wizard/TestingWizard.h"

#include "common/NumberText.h"
#include "common/StationSettings.h"
#include "station/data/DataModule.h"
#include "station/measure/readings/EarlierResults.h"
#include "station/measure/readings/MeasurementModel.h"
#include "station/measure/readings/MeasurementTable.h"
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

TestingWizard::TestingWizard(DataModule& data, PatientRegister& reg, QWidget* pageParent)
    : QObject(pageParent), m_data(data), m_register(reg), m_izm(new MeasurementModel(data, this)),
      m_patientPage(new PatientDataPage(pageParent)), m_calibrationPage(new CalibrationPage(pageParent)),
      m_measurementPage(new MeasurementPage(data, *m_izm, pageParent)), m_runPage(new RunPage(pageParent)),
      m_probe(new ProbeController(data, *m_measurementPage, *m_izm, this))
{
    enterUsbMeasurement = [this] { m_probe->enterMeasurement(); };
    closeProbe = [this] { m_probe->close(); };
    m_calibrationPage->setPicture(data.path(QStringLiteral("img/calib.gif")));
    connect(m_patientPage->nextButton(), &QPushButton::clicked, this, &TestingWizard::Button1Click);
    connect(m_patientPage->backButton(), &QPushButton::clicked, this, &TestingWizard::Button2Click);
    connect(m_calibrationPage->nextButton(), &QPushButton::clicked, this, &TestingWizard::Button4Click);
    connect(m_calibrationPage->backButton(), &QPushButton::clicked, this, &TestingWizard::Button5Click);
    connect(m_measurementPage->nextButton(), &QPushButton::clicked, this, &TestingWizard::Button6Click);
    m_runPage->nextPatient = [this] { Button11Click(); };
}

QString TestingWizard::text(int n) const { return m_data.session().u(n); }

void TestingWizard::show(int index)
{
    if (showPage)
        showPage(index);
}

void TestingWizard::openMeasurement(const QString& table)
{
    guarded(m_data.dialogs(), [&] { m_izm->open(table); });
}

void TestingWizard::reopenMeasurement(const QString& table)
{
    if (m_izm->isOpen())
        m_izm->reopen();
    else
        m_izm->open(table);
}

void TestingWizard::ResetMeasurements()
{
    const QString table = MeasurementTable::tableFor(m_data.usb);
    m_patientPage->clearComplaints();
    MeasurementTable(m_data.local(), table).reset();
    reopenMeasurement(table);
    m_patientPage->clearPatient();
}

void TestingWizard::LoadPreviousReadings()
{
    const QString table = MeasurementTable::tableFor(m_data.usb);
    HistoryTable& history = m_register.history();
    MeasurementTable(m_data.local(), table).load(history.readings(history.atRow() ? history.currentRow() : 0));
    reopenMeasurement(table);
}

bool TestingWizard::refuseRepeat()
{
    HistoryTable& history = m_register.history();
    if (history.rowCount() == 0) {
        m_data.dialogs().information(text(66) + kBreak + text(65));
        return true;
    }
    const QString archive =
        earlier::archiveOf(m_data.session().folder(), history.currentText(QStringLiteral("file_name")));
    if (archive.isEmpty()) {
        m_data.dialogs().information(text(66) + kBreak + text(67) + kBreak + text(64));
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
    m_patientPage->showPatient(
        {QString::number(patient.id), patient.fio, numtext::dateText(patient.beth), text(patient.sex == 0 ? 62 : 63)});
    m_patientPage->setOrgans(OrganPreset::forSex(patient.sex));
}

TestingWizard::Start TestingWizard::startTest(int kind)
{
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
        if (runMarker == 0)
            ResetMeasurements();
        if (kind == 1 && m_register.history().rowCount() >= 1 && runMarker == 1)
            LoadPreviousReadings();
        if (kind == 2 && refuseRepeat())
            return;
        fillPatient();
        m_data.session().testKind = kind;
        show(PatientPage);
        outcome = Start::Started;
    });
    return outcome;
}

void TestingWizard::RzGroup2Items0Click() { startTest(1); }
void TestingWizard::RzGroup2Items1Click() { startTest(2); }

void TestingWizard::Button1Click()
{
    if (m_patientPage->patientName().isEmpty()) {
        m_data.dialogs().information(text(22));
        return;
    }
    for (int list = 0; list < 4; ++list)
        if (m_patientPage->organ(list) == 0) {
            m_data.dialogs().information(text(23));
            return;
        }
    if (m_patientPage->complaints().isEmpty() && !m_data.dialogs().question(text(24)))
        return;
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

void TestingWizard::Button2Click() { show(HomePage); }

void TestingWizard::Button4Click()
{
    if (m_calibrationPage->calibration().done() != 1) {
        show(CalibrationPageIndex);
        m_data.dialogs().information(text(25));
        return;
    }
    show(MeasurementPageIndex);
    m_measurementPage->startAtFirstPoint();
}

void TestingWizard::Button5Click() { show(PatientPage); }

void TestingWizard::ConvertUsbReadings()
{
    MeasurementTable::convertUsbReadings(m_data.local(), m_data.path(QStringLiteral("erroru1.txt")));
}

QStringList TestingWizard::summary() const
{
    return {text(27) + QLatin1Char(' ') + m_patientPage->patientName(),
            text(28) + QLatin1Char(' ') + m_patientPage->birthText(),
            text(29) + QLatin1Char(' ') + m_patientPage->sexText(),
            QStringLiteral("   ") + text(m_data.session().testKind == 1 ? 30 : 31)};
}

void TestingWizard::Button6Click()
{
    if (closeProbe)
        closeProbe();
    if (!m_izm->completeZeros())
        return;
    if (m_data.usb == 1) {
        bool converted = false;
        guarded(m_data.dialogs(), [&] {
            ConvertUsbReadings();
            converted = true;
        });
        if (!converted)
            return;
    }
    m_runPage->setSummary(summary());
    show(RunPageIndex);
}

void TestingWizard::Button11Click() { show(HomePage); }
