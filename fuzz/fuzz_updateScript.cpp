/*
 * libFuzzer entry point that hands each input to the update-script target.
 */
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::updateScript(data, size); }
