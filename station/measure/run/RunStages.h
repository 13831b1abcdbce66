#pragma once

#include "station/engine/DiagnosisEngine.h"
#include "station/measure/run/DiagnosisRun.h"
#include "station/pages/ResultPages.h"

#include <memory>
#include <optional>

class DataModule;

// The real engine and page generators behind a diagnosis run, for the window and the tool alike.
class RunStages {
public:
    // input carries the wizard's answers; its company is taken from the run's choice.
    RunStages(DataModule& data, EngineInput input);

    DiagnosisRun::Stages stages();
    // The engine of the last run, for what it leaves behind.
    const DiagnosisEngine* engine() const { return m_engine ? &*m_engine : nullptr; }

private:
    void drawPage(const QString& generator, int company, const DiagnosisRun::Stages::PageSaved& pageSaved);

    DataModule& m_data;
    EngineInput m_input;
    std::optional<DiagnosisEngine> m_engine;
    std::unique_ptr<ResultPages> m_pages;
};
