#pragma once

#include <cstddef>
#include <cstdint>

// Entry points shared by the libFuzzer programs and by the regression test that replays the
// inputs they found. Each returns 0; a fault shows as a crash or a sanitizer report.
namespace fuzz {
int probePacket(const uint8_t* data, size_t size);
int iniReader(const uint8_t* data, size_t size);
int zipExtract(const uint8_t* data, size_t size);
} // namespace fuzz
