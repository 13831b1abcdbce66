/*
 * Runs the diagnosis for the run page's button. It gathers the patient, the patient page's
 * answers, the run page's choices and the stored readings into an EngineInput, and runs the stages
 * with the run page as progress. A repeat of the last completed run needs confirmation. A
 * completed run clears the pending-readings mark and reopens the history.
 */
#include "station/measure/wizard/WizardRun.h"

#include "common/DbError.h"
#include "common/LanguageTexts.h"
#include "common/StationSettings.h"
#include "station/data/DataModule.h"
#include "station/measure/readings/MeasurementTable.h"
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
        // A patient not found gives a default PatientRow; a database error stops the run after
        // showing its message.
        patient = runinput::patient(m_data, m_data.session().patientId).value_or(PatientRow{});
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
        return;
    }
    PatientDataPage* answers = m_wizard.patientPage();
    RunPage* page = m_wizard.runPage();
    RunChoices choices;
    // Each of the four organ answers becomes an engine flag in the same order.
    for (int i = 0; i < 4; ++i)
        choices.organs[size_t(i)] = EngineInput::organFlag(answers->organ(i));
    choices.complaint = answers->complaints();
    choices.recommendations = page->recommendationsPage();
    const EngineInput input = runinput::engineInput(m_data, patient, choices);
    const std::optional<Company> company = page->chosenCompany();
    QString identity;
    try {
        identity = runIdentity(input, company);
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
        return;
    }
    // m_lastRun starts empty and an identity always holds separators, so the first run never asks.
    if (identity == m_lastRun && !confirmRepeat())
        return;

    RunStages stages(m_data, input);
    DiagnosisRun run(m_data, stages.stages(), *page);
    DiagnosisRun::Options options;
    options.recommendationsPage = input.recommendations;
    if (run.run(company, options).completed) {
        // Only a completed run is remembered, so after a failed run the same press runs again
        // without asking.
        m_lastRun = identity;
        StationSettings(m_data.session().folder()).setPendingReadingsPatient(0);
        m_register.reopenHistory();
    }
}

QString WizardRun::runIdentity(const EngineInput& input, const std::optional<Company>& company) const
{
    // Joins patient id, complaint, usb, recommendations page, company id (0 without one), the
    // organ flags and every stored reading with '|'. Example: patient 7 without a company gives
    // "7|…|0|…".
    QStringList parts{QString::number(input.patient.id), input.complaint, QString::number(input.usb),
                      QString::number(input.recommendations), QString::number(company ? company->id : 0)};
    for (int flag : input.organs)
        parts << QString::number(flag);
    const MeasurementTable table(m_data.local(), MeasurementTable::tableFor(input.usb));
    for (const MeasurementTable::Row& row : table.read())
        for (double value : row)
            parts << QString::number(value);
    return parts.join(QLatin1Char('|'));
}

bool WizardRun::confirmRepeat() const
{
    return m_data.dialogs().question(LanguageTexts::load(m_data.session().folder(), m_data.lang)
                                         .text(QStringLiteral("run_again"), LanguageTexts::kMessageMissing));
}
