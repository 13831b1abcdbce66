#pragma once

#include "station/data/Message.h"
#include "station/measure/readings/MeasurementTable.h"

#include <QObject>
#include <QStringList>
#include <functional>

class CalibrationPage;
class DataModule;
class MeasurementModel;
class MeasurementPage;
class PatientDataPage;
class PatientRegister;
class ProbeController;
class QWidget;
class RunPage;

// The testing wizard: pages 1 to 4 of the main window's page set (patient data,
// calibration, measurement, run) and their handlers. The main window puts the four pages at
// indices 1 to 4 and tells, through showPage, how to bring a page of that set to the front.
// The pages are created as children of pageParent; the page set that takes them owns them.
class TestingWizard : public QObject {
    Q_OBJECT

public:
    enum Page { HomePage = 0, PatientPage = 1, CalibrationPageIndex = 2, MeasurementPageIndex = 3, RunPageIndex = 4 };
    enum class Start { Started, NoPatients, Refused };

    TestingWizard(DataModule& data, PatientRegister& reg, QWidget* pageParent = nullptr);

    PatientDataPage* patientPage() const { return m_patientPage; }
    CalibrationPage* calibrationPage() const { return m_calibrationPage; }
    MeasurementPage* measurementPage() const { return m_measurementPage; }
    RunPage* runPage() const { return m_runPage; }
    // The readings behind the measurement grid.
    MeasurementModel& measurements() { return *m_measurements; }
    // The USB probe of the measurement page; the main window closes it when it closes.
    ProbeController& probe() { return *m_probe; }

    // Opens the readings on "izmer" or "izmerusb" (the main window's start-up).
    void openMeasurement(const QString& table);
    // Starts a test of kind 1 (primary) or 2 (repeat) for the selected patient.
    Start startTest(int kind);

    // Shows a page of the main window's page set by index.
    std::function<void(int index)> showPage;
    // Shows the patient list (the first page of the home page's set).
    std::function<void()> showPatientList;
    // USB mode, entering the measurement page: the probe link opens the port and prepares
    // the page. Without it the page is only prepared for typing.
    std::function<void()> enterUsbMeasurement;
    // Completing the measurement page: the probe link closes the port and stops its timer.
    std::function<void()> closeProbe;

public slots:
    void startPrimaryTest();
    void startRepeatTest();
    void patientPageNext();
    void patientPageBack();
    void calibrationPageNext();
    void calibrationPageBack();
    void measurementPageNext();
    void goToNextPatient();

    void resetMeasurements();
    void loadPreviousReadings();
    void convertUsbReadings();

private:
    // Readings measured but not run, met at the start of a test: none; the same patient's, to go
    // on with or discard; another patient's, to discard or keep (the test does not start).
    enum class PendingChoice { None, GoOn, Discard, KeepOthers };
    PendingChoice choosePendingReadings();
    QString languageText(const char* key) const;
    // Whether readings left unmeasured may count as 1: refused with a message naming them when a
    // whole point or most of the grid is unmeasured, asked with their count and points otherwise.
    bool acceptGaps(const MeasurementTable::Grid& grid) const;
    void show(int index);
    void reopenMeasurement(const QString& table);
    bool refuseRepeat();
    void fillPatient();
    QStringList summary() const;
    QString text(Message message) const;

    DataModule& m_data;
    PatientRegister& m_register;
    MeasurementModel* m_measurements;
    PatientDataPage* m_patientPage;
    CalibrationPage* m_calibrationPage;
    MeasurementPage* m_measurementPage;
    RunPage* m_runPage;
    ProbeController* m_probe;
};
