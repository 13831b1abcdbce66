#pragma once

#include "station/engine/EngineStage.h"

// The test's row of the history dan: the operator, the patient, the complaint, the company, the
// kind of test, the organ flags, the readings and the archive.
class TestHistory : public EngineStage {
public:
    explicit TestHistory(EngineContext& context) : EngineStage(context) {}

    // Stores the test, naming its archive (a file of arh/ already written), and returns the id of
    // the new row.
    int store(const QString& archiveFile);
};
