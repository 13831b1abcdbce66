/*
 * Keeps a process-wide clock pointer that falls back to the system clock.
 */
#include "common/Clock.h"

namespace {
Clock g_system;
Clock* g_current = &g_system;
} // namespace

Clock& Clock::current() { return *g_current; }

// A null argument points back at the built-in system clock, so current() never dereferences null.
void Clock::setCurrent(Clock* clock) { g_current = clock ? clock : &g_system; }
