/*
 * Binds the steps of a DiagnosisRun to a diagnosis engine and the result pages. fillVvod must run
 * first because it creates the engine that runDiagnosis and saveDan dereference. The lambdas
 * capture this, so the RunStages object has to outlive the Stages it returns.
 */
#include "station/measure/RunStages.h"

#include "station/data/DataModule.h"

#include <stdexcept>

RunStages::RunStages(DataModule& data, EngineInput input)
    : m_data(data), m_input(std::move(input)), m_pages(std::make_unique<ResultPages>(data))
{
}

DiagnosisRun::Stages RunStages::stages()
{
    DiagnosisRun::Stages s;
    // The company id is taken from the data when the step runs, and emplace replaces any earlier
    // engine, so each run starts from a new one.
    s.fillVvod = [this] {
        m_input.companyId = m_data.kompKatId;
        m_engine.emplace(m_data, m_input);
        m_engine->fillVvod();
    };
    s.runDiagnosis = [this] { m_engine->runDiagnosis(); };
    s.drawPage = [this](const QString& generator, int company) { drawPage(generator, company); };
    s.saveDan = [this] { return m_engine->saveDan(); };
    return s;
}

// Matches the generator name exactly and case by case; only naznach and Snaznach receive the
// company. An unknown name throws std::invalid_argument.
void RunStages::drawPage(const QString& generator, int company)
{
    ResultPages& pages = *m_pages;
    if (generator == QLatin1String("lexmark")) pages.lexmark();
    else if (generator == QLatin1String("pozvonok")) pages.pozvonok();
    else if (generator == QLatin1String("recom")) pages.recom();
    else if (generator == QLatin1String("naznach")) pages.naznach(company);
    else if (generator == QLatin1String("Dnona")) pages.Dnona();
    else if (generator == QLatin1String("life4")) pages.life4();
    else if (generator == QLatin1String("cent_region")) pages.cent_region();
    else if (generator == QLatin1String("delt_treyd")) pages.delt_treyd();
    else if (generator == QLatin1String("sec_lex")) pages.sec_lex();
    else if (generator == QLatin1String("Snaznach")) pages.Snaznach(company);
    else if (generator == QLatin1String("recom2")) pages.recom2();
    else throw std::invalid_argument("unknown page generator " + generator.toStdString());
}
