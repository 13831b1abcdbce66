#pragma once

#include <QObject>
#include <functional>

class AddPatientPage;
class PatientListPage;
class PatientRegister;
class QWidget;

// The register's two pages of the home page set and the handlers of the group bar's
// "Пациенты" items and of the add-patient buttons. The main window puts listPage() and
// addPage() into its page set and tells, through showPage, how to bring one to the front.
class PatientPages : public QObject {
    Q_OBJECT

public:
    explicit PatientPages(PatientRegister& reg, QWidget* pageParent = nullptr);

    PatientListPage* listPage() const { return m_list; }
    AddPatientPage* addPage() const { return m_add; }

    std::function<void(QWidget*)> showPage;
    // Opens the stored result of the history's current test.
    void setOpenResult(std::function<void()> open);

public slots:
    void showPatientList();
    void showAddPatient();
    void deleteMarkedPatients();
    void addEnteredPatient();
    void cancelAddPatient();
    void selectedPatientChanged();

private:
    void show(QWidget* page);
    void showListWithFocus();

    PatientRegister& m_register;
    PatientListPage* m_list;
    AddPatientPage* m_add;
};
