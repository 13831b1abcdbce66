#pragma once

#include "station/data/Company.h"

#include <QString>
#include <optional>

class DataModule;
struct EngineInput;
class PatientRegister;
class TestingWizard;

// "Выполнить" on the run page: the answers of the wizard's pages go to the
// engine, the run draws, stores and packs the result, and the history shows the new test.
class WizardRun {
public:
    WizardRun(DataModule& data, TestingWizard& wizard, PatientRegister& reg);
    // Connects the run page's button to runTest().
    void attach();
    void runTest();

private:
    // What makes two runs the same test: the patient, the readings and the choices.
    QString runIdentity(const EngineInput& input, const std::optional<Company>& company) const;
    // Whether the operator wants another test of what was run last; one test per set of readings
    // otherwise, also when a second press of the button waited for the first run to end.
    bool confirmRepeat() const;

    DataModule& m_data;
    TestingWizard& m_wizard;
    PatientRegister& m_register;
    QString m_lastRun;
};
