#pragma once

#include "station/engine/EngineStage.h"

// The input table vvod: the readings of the grid, point by point and round by round, and the
// four removed-organ flags.
class InputTable : public EngineStage {
public:
    explicit InputTable(EngineContext& context) : EngineStage(context) {}

    void fill();
};
