#pragma once

#include "station/engine/EngineStage.h"

#include <QDate>
#include <array>

// The opening of a diagnosis: the company's product column, the texts, the results file, the
// organ systems, the patient's age and sex and the row offsets of the readings.
class OpeningStage : public EngineStage {
public:
    explicit OpeningStage(EngineContext& context) : EngineStage(context) {}

    void opening();

    // Row tie-break offsets of an age band, rows 1..5 (ages outside 0..100 take the nearest band).
    static std::array<const char*, 5> rowOffsets(int age);
    // Completed years on a day.
    static int ageOn(const QDate& birth, const QDate& today);

private:
    void ageAndSex();
};
