#pragma once

#include <cstddef>
#include <cstdint>

// Entry points shared by the libFuzzer programs and by the regression test that replays the
// inputs they found. Each returns 0; a fault shows as a crash or a sanitizer report.
namespace fuzz {
int probePacket(const uint8_t* data, size_t size);
int iniReader(const uint8_t* data, size_t size);
int zipExtract(const uint8_t* data, size_t size);
// The update script upd/update.ini run in a scratch program folder with its own local database.
int updateScript(const uint8_t* data, size_t size);
// A results file (date.ini, sdate.ini) as the result pages read it.
int resultsFile(const uint8_t* data, size_t size);
} // namespace fuzz
