#pragma once

#include "station/engine/EngineStage.h"

// The profile of the readings (sums, dominant phase, smoothing, the results header and the ranks
// of the readings) and the indicators drawn from it.
class ProfileStage : public EngineStage {
public:
    explicit ProfileStage(EngineContext& context) : EngineStage(context) {}

    // Returns the mean of the smoothed readings ("sred").
    double profile();
    // Returns the cancer marker ("onko"): 1 when the mutation reading stands out, else 0.
    double indicators();

private:
    void dominantPhase();
    double smoothing();
    void readingExport(double sred);
    void header();
    void ranks();
    void earlyLateRows();
    void firstRowSpread();
};
