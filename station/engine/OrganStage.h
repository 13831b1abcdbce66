#pragma once

#include "station/engine/EngineStage.h"

// Organ-system lines, recovery grades of the diagnosis groups and the biological age.
class OrganStage : public EngineStage {
public:
    explicit OrganStage(EngineContext& context) : EngineStage(context) {}

    // Returns the deviation of organ system 14 in percent, when the system is listed.
    std::optional<double> organs(double sred);
    void recovery();
    // The biological-age text: whole years and the word form of the last digit.
    QString bioAgeText(double bioAge) const;
};
