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
    connect(m_add->addButton(), &QPushButton::clicked, this, &PatientPages::Button13Click);
    connect(m_add->cancelButton(), &QPushButton::clicked, this, &PatientPages::Button10Click);
}

void PatientPages::setOpenResult(std::function<void()> open) { m_list->openResult = std::move(open); }

void PatientPages::show(QWidget* page)
{
    if (showPage)
        showPage(page);
}

void PatientPages::showListWithFocus()
{
    m_list->patientGrid()->viewport()->update();
    m_list->historyGrid()->viewport()->update();
    show(m_list);
    m_list->patientGrid()->setFocus();
}

void PatientPages::RzGroup1Items0Click()
{
    guarded(m_register.data().dialogs(), [this] { m_register.clearMarksAndReopen(); });
    show(m_list);
}

void PatientPages::RzGroup1Items1Click()
{
    m_add->prepare();
    show(m_add);
}

void PatientPages::Button13Click()
{
    guarded(m_register.data().dialogs(), [this] {
        if (m_register.addPatient(m_add->entered()))
            showListWithFocus();
    });
}

void PatientPages::Button10Click() { show(m_list); }

void PatientPages::RzGroup1Items2Click()
{
    guarded(m_register.data().dialogs(), [this] { m_register.deleteMarked(); });
    show(m_list);
}

void PatientPages::QpacAfterScroll()
{
    guarded(m_register.data().dialogs(), [this] { m_register.QpacAfterScroll(); });
}
