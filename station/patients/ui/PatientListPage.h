#pragma once

#include <QWidget>

class PatientGrid;
class PatientRegister;
class QTableView;

// The register's page: the patient list above the history of the selected
// patient.
class PatientListPage : public QWidget {
    Q_OBJECT

public:
    explicit PatientListPage(PatientRegister& reg, QWidget* parent = nullptr);

    // Title of a column, for the text loader: grid is "DBGridEh1" (columns 1 to 5, keys F12
    // to F16) or "DBGridEh2" (columns 0 to 8 and 79, keys F2 to F11). False for an unknown
    // grid or column.
    bool setColumnTitle(const QString& grid, int column, const QString& title);

    PatientGrid* patientGrid() const { return m_patients; }
    QTableView* historyGrid() const { return m_history; }

    // Called on a double click in the history, with the clicked test made current.
    std::function<void()> openResult;

private:
    void setUpPatientGrid();
    void setUpHistoryGrid();
    void followPatientCursor(int row);

    PatientRegister& m_register;
    PatientGrid* m_patients;
    QTableView* m_history;
};
