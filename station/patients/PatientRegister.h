#pragma once

#include "station/data/DataModule.h"
#include "station/patients/HistoryTable.h"
#include "station/patients/PatientTable.h"

#include <QDate>
#include <QString>
#include <optional>

// What the add-patient page hands over.
struct NewPatient {
    QString name;
    QDate birth;
    std::optional<bool> male; // unset while neither sex is chosen
};

// The patient register and the history of the selected patient: the patient table and the history table
// and the operations on them, without any window. Message boxes go through the data module's
// Dialogs; database errors are thrown as db::Error to the caller.
class PatientRegister {
public:
    explicit PatientRegister(DataModule& data);
    PatientRegister(const PatientRegister&) = delete;
    PatientRegister& operator=(const PatientRegister&) = delete;

    DataModule& data() { return m_data; }
    PatientTable& patients() { return m_patients; }
    HistoryTable& history() { return m_history; }

    // The main window's start-up: opens the register and shows the operator's own tests of
    // the first patient.
    void openAtStartUp();
    // The selected patient changed: the current patient id follows it and the history shows
    // every test of that patient.
    void selectedPatientChanged();
    // The history narrowed to the tests of the logged-in operator.
    void loadOperatorHistory();
    // Reopens the history with its statement, after a test has been recorded.
    void reopenHistory() { m_history.open(); }

    // Clears every deletion mark and reopens the register on the same patient.
    void clearMarksAndReopen();
    // Runs the checks (each failure shows its message), then stores the patient and selects
    // it. False when a check failed and nothing was added.
    bool addPatient(const NewPatient& patient);
    // Asks first; deletes the marked patients with their tests and stored archives. The
    // current patient stays current when it was not deleted; otherwise the patient now at its
    // place in the list, or the last one. With nothing marked it only tells so. False when
    // nothing was marked or the operator did not confirm.
    bool deleteMarked();

    // Removes a patient that has no test in the history: one added for a run that did not
    // complete.
    void removeUntested(int patientId);

    // The date as the insert writes it: yyyy.mm.dd taken from its dd.MM.yyyy text.
    static QString statementDate(const QDate& date);
    // Counts characters, not bytes nor UTF-16 units.
    static int characterCount(const QString& text) { return int(text.toUcs4().size()); }
    static constexpr int kMinNameLength = 5;
    static constexpr int kFirstBirthYear = 1910;

    // Posts a pending edit of the list and closes the register, as the station does before it
    // closes.
    void close();

private:
    QString languageText(const QString& key) const;
    QString refusalText(PatientTable::Refusal why) const;
    bool hasMarked();
    bool checkNewPatient(const NewPatient& patient);
    int nextId();
    void deleteArchivesOfMarked();

    DataModule& m_data;
    PatientTable m_patients;
    HistoryTable m_history;
};
