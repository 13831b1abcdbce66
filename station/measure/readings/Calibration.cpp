/*
 * setValue clamps a field to 0..30 and runs the handler of that field's pair only when the value
 * really changes. Each handler recomputes the view flags and the done flag.
 */
#include "station/measure/readings/Calibration.h"

#include <algorithm>

void Calibration::setValue(int field, int value)
{
    // Example: 40 becomes 30 and -3 becomes 0.
    value = std::clamp(value, 0, kMaximum);
    int& slot = m_values[std::size_t(field - 1)];
    // An unchanged value runs no handler, so entering with fields already 0 leaves the view as it
    // was.
    if (slot == value)
        return;
    slot = value;
    if (field <= 2)
        firstPairChanged();
    else
        secondPairChanged();
}

void Calibration::enter()
{
    m_done = 0;
    for (int field : {2, 1, 3, 4})
        setValue(field, 0);
}

void Calibration::firstPairChanged()
{
    const int s1 = value(1);
    const int s2 = value(2);
    // Example: 10 and 12 are both in range: ready, done 1. Both 0: nothing shows, done 1. A 26 in
    // either field opens step 2 with done 0.
    if (inRange(s1) && inRange(s2)) {
        m_view.step2 = false;
        m_view.ready = true;
        m_done = 1;
        return;
    }
    m_view.ready = false;
    m_done = 0;
    if (s1 >= kFirstTooHigh || s2 >= kFirstTooHigh) {
        m_view.step2 = true;
        return;
    }
    m_view.step2 = false;
    m_done = 1;
}

void Calibration::secondPairChanged()
{
    const int s3 = value(3);
    const int s4 = value(4);
    if (inRange(s3) && inRange(s4)) {
        m_view.minimal = false;
        m_view.ready = true;
        m_done = 1;
        return;
    }
    m_view.ready = false;
    m_view.minimal = true;
    m_done = 0;
    // Both below 25 but not both in range (a 0, say): minimal off, done 1. A 25 or more in either
    // field shows minimal and ready. Every path through this handler ends with done 1.
    if (s3 < kFirstTooHigh && s4 < kFirstTooHigh) {
        m_view.minimal = false;
        m_done = 1;
        return;
    }
    m_view.minimal = true;
    m_view.ready = true;
    m_done = 1;
}
