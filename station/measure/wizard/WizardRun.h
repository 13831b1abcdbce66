#pragma once

class DataModule;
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
    DataModule& m_data;
    TestingWizard& m_wizard;
    PatientRegister& m_register;
};
