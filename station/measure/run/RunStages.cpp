/*
 * Binds the engine and the result pages to the stages a diagnosis run calls. fillInputTable makes
 * a fresh engine for the chosen company, so it has to come before runDiagnosis and storeTest,
 * which both use that engine. runDiagnosis gives the pages what they need before any page is
 * drawn. The lambdas capture this, so the stages work only while this object lives.
 */
#include "station/measure/run/RunStages.h"

#include "station/data/DataModule.h"

#include <QScopeGuard>

RunStages::RunStages(DataModule& data, EngineInput input)
    : m_data(data), m_input(std::move(input)), m_pages(std::make_unique<ResultPages>(data))
{
}

DiagnosisRun::Stages RunStages::stages()
{
    DiagnosisRun::Stages s;
    s.fillInputTable = [this](const Company& company) {
        m_input.company = company;
        // emplace drops any engine from an earlier run, so engine() always shows the last run's.
        m_engine.emplace(m_data, m_input);
        m_engine->fillInputTable();
    };
    s.runDiagnosis = [this] {
        m_engine->runDiagnosis();
        // What the pages take from the run, once for all of them.
        m_pages->setLargestRuleWeight(m_engine->outcome().largestRuleWeight);
        m_pages->setPatientSex(m_input.patient.sex);
    };
    s.drawPage = [this](const QString& generator, int company, const DiagnosisRun::Stages::PageSaved& pageSaved) {
        drawPage(generator, company, pageSaved);
    };
    s.storeTest = [this](const QString& archiveFile) { return m_engine->storeTest(archiveFile); };
    return s;
}

void RunStages::drawPage(const QString& generator, int company, const DiagnosisRun::Stages::PageSaved& pageSaved)
{
    m_pages->setPageSaved(pageSaved);
    // The hook belongs to this drawing only, also when it throws.
    const auto unhook = qScopeGuard([this] { m_pages->setPageSaved({}); });
    m_pages->draw(generator, company);
}
