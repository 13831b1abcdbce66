#pragma once

#include "station/engine/EngineStage.h"

// Spine segments, minerals and vitamins, selected by the weighted diagnoses and the ranks.
class SelectionStage : public EngineStage {
public:
    explicit SelectionStage(EngineContext& context) : EngineStage(context) {}

    // Returns the largest weight among the spine segments.
    double spine();
    void mineralsAndVitamins(double onko);

private:
    void minerals();
    void vitamins(double onko);
};
