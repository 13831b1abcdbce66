#pragma once

#include <array>
#include <cstddef>

// The calibration page's logic in hand-device mode: the four spin values, which instruction
// blocks show, and the calibration-done flag that lets the wizard go on. A value that changes
// runs its change handler, whether the operator or the page changed it.
class Calibration {
public:
    static constexpr int kMaximum = 30;
    static constexpr int kFirstTooHigh = 25;

    struct View {
        bool step2 = false;   // Label20, Label59, Label60, Label61, SpinEdit3, SpinEdit4
        bool ready = false;   // Label21, Label63
        bool minimal = false; // Label26, Label62
    };

    // Field 1 to 4 (SpinEdit1 ... SpinEdit4).
    int value(int field) const { return m_values[std::size_t(field - 1)]; }
    void setValue(int field, int value);
    int done() const { return m_done; }
    const View& view() const { return m_view; }

    // Entering the page: the flag to 0, then the fields to 0 in the order 2, 1, 3, 4.
    void enter();

    void firstPairChanged();
    void secondPairChanged();

private:
    static bool inRange(int value) { return value >= 1 && value < kFirstTooHigh; }

    std::array<int, 4> m_values{};
    int m_done = 0;
    View m_view;
};
