/*
 * Owns the register's list page and add-patient page, both children of pageParent, and switches
 * between them only through the showPage callback. Each register action runs inside guarded with
 * the data module's dialogs. The list is shown after clearing marks, after deleting marked
 * patients and after cancelling an add. An added patient brings back the list with focus only when
 * addPatient reports success.
 */
#include "station/patients/ui/PatientPages.h"

#include "station/patients/Guarded.h"
#include "station/patients/PatientRegister.h"
#include "station/patients/ui/AddPatientPage.h"
#include "station/patients/ui/PatientGrid.h"
#include "station/patients/ui/PatientListPage.h"

#include <QPushButton>
#include <QTableView>

PatientPages::PatientPages(PatientRegister& reg, QWidget* pageParent)
    : QObject(pageParent), m_register(reg), m_list(new PatientListPage(reg, pageParent)),
      m_add(new AddPatientPage(pageParent))
{
    connect(m_add->addButton(), &QPushButton::clicked, this, &PatientPages::addEnteredPatient);
    connect(m_add->cancelButton(), &QPushButton::clicked, this, &PatientPages::cancelAddPatient);
}

void PatientPages::setOpenResult(std::function<void()> open) { m_list->openResult = std::move(open); }

// With showPage unset, no page changes.
void PatientPages::show(QWidget* page)
{
    if (showPage)
        showPage(page);
}

void PatientPages::showListWithFocus()
{
    // Both grid viewports are repainted before the list comes back, so rows changed while the add
    // page was in front are drawn anew.
    m_list->patientGrid()->viewport()->update();
    m_list->historyGrid()->viewport()->update();
    show(m_list);
    m_list->patientGrid()->setFocus();
}

void PatientPages::showPatientList()
{
    guarded(m_register.data().dialogs(), [this] { m_register.clearMarksAndReopen(); });
    show(m_list);
}

// The form is prepared before it is shown, and the name field gets focus only after the page is in
// front.
void PatientPages::showAddPatient()
{
    m_add->prepare();
    show(m_add);
    m_add->focusName();
}

void PatientPages::addEnteredPatient()
{
    guarded(m_register.data().dialogs(), [this] {
        // When addPatient returns false, the add page stays in front with the entered values.
        if (m_register.addPatient(m_add->entered()))
            showListWithFocus();
    });
}

void PatientPages::cancelAddPatient() { show(m_list); }

void PatientPages::deleteMarkedPatients()
{
    guarded(m_register.data().dialogs(), [this] { m_register.deleteMarked(); });
    show(m_list);
}

void PatientPages::selectedPatientChanged()
{
    guarded(m_register.data().dialogs(), [this] { m_register.selectedPatientChanged(); });
}
