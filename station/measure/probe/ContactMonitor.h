#pragma once

#include "station/measure/probe/ProbeReader.h"

#include <QList>
#include <QPointF>

class StationSettings;

// What the probe does, packet by packet, for the operator to see: whether the port is open,
// whether anything came from it yet, whether the probe touches a point and whether that touch
// was taken as a reading. It also keeps how steady each contact is and the recent values for a
// trace. It only watches: the readings themselves stay the reader's.
class ContactMonitor {
public:
    enum class State { PortClosed, NoData, Free, Contact, Taken };

    // How steady a contact was: the number of packets that showed it and the spread of their
    // values, as the coefficient of variation (0.05 = 5 %).
    struct Quality {
        int packets = 0;
        double spread = 0;
    };
    // Below minPackets a contact is short, above maxSpread unstable. A value of 0 switches
    // that check off.
    struct Limits {
        int minPackets = 2;
        double maxSpread = 0.08;
    };
    // The limits set in a station's tavrix.ini, section Options: probe_min_packets (the fewest
    // packets of a contact) and probe_max_spread (the largest spread, in percent); the defaults
    // where a key is missing.
    static Limits readLimits(const StationSettings& settings);
    enum class Verdict { Good, Short, Unstable };
    static Verdict judge(const Quality& quality, const Limits& limits);

    // One contact of a recorded stream: the value of its last packet and its quality.
    struct Contact {
        int value = 0;
        Quality quality;
    };
    // The contacts of a recorded stream's packets (the raw log keeps no timing, so contacts are
    // told apart by the packets without contact between them): the ground for the limits.
    static QList<Contact> contactsIn(const QStringList& packets);

    // How long the trace reaches back.
    static constexpr qint64 kTraceMs = 10000;

    void portOpened();
    void portClosed();
    // A packet arrived at `atMs` (any steady clock in milliseconds); true when the state changed.
    // A packet the parser drops tells nothing about the probe and changes nothing.
    bool packet(const ProbeReader::Parsed& parsed, qint64 atMs);
    // The reader stored the reading of the current contact: the state becomes Taken and the
    // contact's quality is returned.
    Quality readingTaken();

    State state() const { return m_state; }
    // The trace: (milliseconds, value) of the packets of the last kTraceMs, oldest first; a
    // packet without contact counts as 0.
    const QList<QPointF>& trace() const { return m_trace; }

private:
    State m_state = State::PortClosed;
    QList<int> m_contactValues;
    QList<QPointF> m_trace;
};
