/*
 * Runs one diagnosis. It clears the previous results and outcome, then walks the stages in a fixed
 * order, passing what one stage returns to the later stages that need it. Last, it saves the
 * results document to base/date.ini.
 */
#include "station/engine/DiagnosisEngine.h"

#include "station/data/DataModule.h"

#include <stdexcept>

DiagnosisEngine::DiagnosisEngine(DataModule& data, EngineInput input) : m_context(data, std::move(input)) {}

void DiagnosisEngine::runDiagnosis()
{
    m_context.results = IniDocument();
    m_context.out = EngineOutcome();
    // The central connection stays open for the whole run and is closed when the function leaves,
    // also by an exception.
    CentralBracket bracket(m_context.data);
    opening();
    const double sred = profile();
    const double onko = indicators();
    matching(onko, sred);
    const double spineMax = spine();
    mineralsAndVitamins(onko);
    const std::optional<double> system14 = organs(sred);
    recovery();
    const double balance = summary();
    parasites(balance);
    diseaseGroups(onko, system14, spineMax);
    if (m_context.in.recommendations)
        recommendations();
    const QString path = m_context.data.path(QStringLiteral("base/date.ini"));
    if (!m_context.results.save(path))
        throw std::runtime_error("Cannot write " + path.toStdString());
    // Emptied once saved, so results() reads empty after a finished run.
    m_context.results = IniDocument();
    // Linux has no per-process keyboard layout; the identifier is recorded only.
    m_context.out.activatedLayout = m_context.data.keyboardLayout;
}
