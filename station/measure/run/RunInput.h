#pragma once

#include "station/engine/EngineInput.h"

#include <QString>
#include <array>
#include <optional>

class DataModule;

// What the operator chooses for one run besides the patient and the readings: the wizard's
// answers and run page in the station, the options in the tool.
struct RunChoices {
    std::array<int, 4> organs{0, 0, 0, 0}; // removed-organ flags 1/0, as EngineInput
    QString complaint;
    bool recommendations = false;
};

// The engine's input, assembled the same way for the wizard and the tool.
namespace runinput {

// The register's row of a patient; nullopt when there is none. Throws db::Error.
std::optional<PatientRow> patient(DataModule& data, int id);
// The choices and the patient with the session's language and probe kind.
EngineInput engineInput(const DataModule& data, const PatientRow& patient, const RunChoices& choices);

} // namespace runinput
