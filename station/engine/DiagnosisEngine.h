#pragma once

#include "station/engine/EngineStage.h"
#include "station/engine/InputTable.h"
#include "station/engine/MatchingStage.h"
#include "station/engine/OpeningStage.h"
#include "station/engine/OrganStage.h"
#include "station/engine/ProfileStage.h"
#include "station/engine/SelectionStage.h"
#include "station/engine/SummaryStage.h"
#include "station/engine/TestHistory.h"

#include <QString>
#include <optional>

class DataModule;

// The diagnosis engine: copies the readings into the input table vvod, runs the stages of the
// diagnosis against the local working tables and the central knowledge base and writes
// base/date.ini, and stores the test in the history. Every statement runs on its own, in a fixed
// order; a failing one throws db::Error and ends the operation there, and a failed run leaves the
// results file on disk as it was.
class DiagnosisEngine {
public:
    DiagnosisEngine(DataModule& data, EngineInput input);

    void fillInputTable() { m_input.fill(); }
    void runDiagnosis();
    // Stores the test in the history, naming its archive (a file of arh/ already written), and
    // returns the id of the new row.
    int storeTest(const QString& archiveFile) { return m_history.store(archiveFile); }

    const EngineOutcome& outcome() const { return m_context.out; }

    // The stages of the diagnosis in their order, open so that a stage can be driven on its own
    // after the opening stage; the results document is saved only by runDiagnosis. What a stage
    // finds for later stages it returns, and they take it as an argument.
    const IniDocument& results() const { return m_context.results; }
    void opening() { m_opening.opening(); }
    double profile() { return m_profile.profile(); }
    double indicators() { return m_profile.indicators(); }
    void matching(double onko, double sred) { m_matching.matching(onko, sred); }
    double spine() { return m_selection.spine(); }
    void mineralsAndVitamins(double onko) { m_selection.mineralsAndVitamins(onko); }
    std::optional<double> organs(double sred) { return m_organs.organs(sred); }
    void recovery() { m_organs.recovery(); }
    QString bioAgeText(double bioAge) const { return m_organs.bioAgeText(bioAge); }
    double summary() { return m_summary.summary(); }
    void parasites(double balance) { m_summary.parasites(balance); }
    void diseaseGroups(double onko, std::optional<double> system14, double spineMax)
    {
        m_summary.diseaseGroups(onko, system14, spineMax);
    }
    void recommendations() { m_summary.recommendations(); }

private:
    EngineContext m_context;
    InputTable m_input{m_context};
    OpeningStage m_opening{m_context};
    ProfileStage m_profile{m_context};
    MatchingStage m_matching{m_context};
    SelectionStage m_selection{m_context};
    OrganStage m_organs{m_context};
    SummaryStage m_summary{m_context};
    TestHistory m_history{m_context};
};
