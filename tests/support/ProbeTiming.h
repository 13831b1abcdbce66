#pragma once

#include "station/measure/probe/ProbeReader.h"

#include <chrono>

// A probe stream's timing in the tests. The reader waits a short quiet time, so that only the
// wiring test of the measurement page waits the station's 800 ms. Packets of one contact come
// well inside the quiet time; a pause lasts half a second beyond it, time enough for the tick
// on a loaded machine.
namespace probetiming {

inline constexpr std::chrono::milliseconds kTestQuietTime{250};

inline int packetGapMs(const ProbeReader& reader) { return int(reader.quietTime().count() / 13); }
// Gaps of a continuous stream that must not read as a pause.
inline int streamGapMs(const ProbeReader& reader) { return int(reader.quietTime().count() / 4); }
inline int pauseMs(const ProbeReader& reader) { return int(reader.quietTime().count() + 500); }

} // namespace probetiming
