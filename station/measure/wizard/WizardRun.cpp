#include "station/measure/wizard/WizardRun.h"

#include "common/DbError.h"
#include "station/data/DataModule.h"
#include "station/measure/wizard/PatientDataPage.h"
#include "station/measure/wizard/RunPage.h"
#include "station/measure/run/RunStages.h"
#include "station/measure/wizard/TestingWizard.h"
#include "station/patients/PatientRegister.h"

WizardRun::WizardRun(DataModule& data, TestingWizard& wizard, PatientRegister& reg)
    : m_data(data), m_wizard(wizard), m_register(reg)
{
}

void WizardRun::attach()
{
    m_wizard.runPage()->runRequested = [this] { Button9Click(); };
}

void WizardRun::Button9Click()
{
    EngineInput input;
    try {
        db::Result row = m_data.local().query(QStringLiteral("select * from pacient where id=")
                                              + QString::number(m_data.session().patientId));
        if (row.next())
            input.patient = PatientRow{row.toInt("id"), row.text("fio"),
                                       QDate::fromString(row.text("beth"), Qt::ISODate), row.toInt("sex")};
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
        return;
    }
    PatientDataPage* answers = m_wizard.patientPage();
    for (int i = 0; i < 4; ++i)
        input.organs[size_t(i)] = EngineInput::organFlag(answers->organ(i));
    input.complaint = answers->complaints();
    RunPage* page = m_wizard.runPage();
    input.companyItemText = page->companyText();
    input.lang = m_data.lang;
    input.usb = m_data.usb;
    input.recommendations = page->recommendationsPage();

    RunStages stages(m_data, input);
    DiagnosisRun run(m_data, stages.stages(), *page);
    DiagnosisRun::Options options;
    options.recommendationsPage = input.recommendations;
    if (run.run(page->companyText(), options).completed)
        m_register.reopenHistory();
}
