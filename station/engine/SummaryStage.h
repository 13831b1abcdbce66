#pragma once

#include "station/engine/EngineStage.h"

// Summary indicators, parasites, disease groups and the recommendations per point.
class SummaryStage : public EngineStage {
public:
    explicit SummaryStage(EngineContext& context) : EngineStage(context) {}

    // Returns the parasite balance: the mean ZA reading less the mean of the matched D readings.
    double summary();
    void parasites(double balance);
    void diseaseGroups(double onko, std::optional<double> system14, double spineMax);
    void recommendations();
};
