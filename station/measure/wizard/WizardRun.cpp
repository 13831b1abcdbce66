#include "station/measure/wizard/WizardRun.h"

#include "common/DbError.h"
#include "station/data/DataModule.h"
#include "station/measure/run/RunInput.h"
#include "station/measure/run/RunStages.h"
#include "station/measure/wizard/PatientDataPage.h"
#include "station/measure/wizard/RunPage.h"
#include "station/measure/wizard/TestingWizard.h"
#include "station/patients/PatientRegister.h"

WizardRun::WizardRun(DataModule& data, TestingWizard& wizard, PatientRegister& reg)
    : m_data(data), m_wizard(wizard), m_register(reg)
{
}

void WizardRun::attach()
{
    m_wizard.runPage()->runRequested = [this] { runTest(); };
}

void WizardRun::runTest()
{
    PatientRow patient;
    try {
        patient = runinput::patient(m_data, m_data.session().patientId).value_or(PatientRow{});
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
        return;
    }
    PatientDataPage* answers = m_wizard.patientPage();
    RunPage* page = m_wizard.runPage();
    RunChoices choices;
    for (int i = 0; i < 4; ++i)
        choices.organs[size_t(i)] = EngineInput::organFlag(answers->organ(i));
    choices.complaint = answers->complaints();
    choices.recommendations = page->recommendationsPage();
    const EngineInput input = runinput::engineInput(m_data, patient, choices);

    RunStages stages(m_data, input);
    DiagnosisRun run(m_data, stages.stages(), *page);
    DiagnosisRun::Options options;
    options.recommendationsPage = input.recommendations;
    if (run.run(page->chosenCompany(), options).completed)
        m_register.reopenHistory();
}
