#pragma once

#include "PageWorld.h"

// A complete sample report: the shipped interface texts with the page texts, results files of
// a patient and diagnosis, vitamin and mineral tables of the engine.

// The shipped texts with the page texts added, as base/lang.ini of the world.
void mergeLang(PageWorld& w);
// Results of a test; shift gives an earlier test other values.
PageWorld::Values sampleResults(int shift);
// temp_d, vitamin and mineral as the engine leaves them, and the largest weight.
void sampleTables(PageWorld& w);
