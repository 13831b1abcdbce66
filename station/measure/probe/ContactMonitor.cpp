/*
 * Follows the probe packet by packet as a small state machine. portOpened resets it to NoData;
 * packets move it between Free, Contact and Taken, collecting the values of the current contact;
 * readingTaken measures that contact's steadiness and marks it Taken. contactsIn replays a
 * recorded log through a fresh monitor, and readLimits and judge turn a quality into a verdict.
 */
#include "station/measure/probe/ContactMonitor.h"

#include "common/StationSettings.h"

#include <cmath>

ContactMonitor::Limits ContactMonitor::readLimits(const StationSettings& settings)
{
    const Limits defaults;
    const QString options = QStringLiteral("Options");
    Limits limits;
    limits.minPackets = settings.integer(options, QStringLiteral("probe_min_packets"), defaults.minPackets);
    // The spread is kept in the settings as whole percent: the default 0.08 is written as 8, and a
    // setting of 12 reads as 0.12.
    limits.maxSpread =
        settings.integer(options, QStringLiteral("probe_max_spread"), qRound(defaults.maxSpread * 100)) / 100.0;
    return limits;
}

ContactMonitor::Verdict ContactMonitor::judge(const Quality& quality, const Limits& limits)
{
    // A contact that is both short and unstable is reported as Short, because the count is checked
    // first.
    if (limits.minPackets > 0 && quality.packets < limits.minPackets)
        return Verdict::Short;
    if (limits.maxSpread > 0 && quality.spread > limits.maxSpread)
        return Verdict::Unstable;
    return Verdict::Good;
}

QList<ContactMonitor::Contact> ContactMonitor::contactsIn(const QStringList& packets)
{
    QList<Contact> contacts;
    ContactMonitor monitor;
    monitor.portOpened();
    int last = 0;
    // Records the contact only while it is still in Contact: readingTaken moves it to Taken, so
    // each contact is recorded once, with the value of its last packet.
    auto close = [&] {
        if (monitor.state() == State::Contact)
            contacts << Contact{last, monitor.readingTaken()};
    };
    // A packet lasts about 83 ms at 9600 baud; the stand-in clock keeps the trace bounded.
    qint64 at = 0;
    for (const QString& packet : packets) {
        const ProbeReader::Parsed parsed = ProbeReader::parse(packet);
        // The contact is closed before the packet is applied, because a no-contact packet clears
        // the collected values.
        if (parsed.kind == ProbeReader::Parse::NoContact)
            close();
        monitor.packet(parsed, at += 83);
        if (parsed.kind == ProbeReader::Parse::Contact)
            last = parsed.value;
    }
    close();
    return contacts;
}

void ContactMonitor::portOpened()
{
    m_state = State::NoData;
    m_contactValues.clear();
    m_trace.clear();
}

void ContactMonitor::portClosed()
{
    m_state = State::PortClosed;
    m_contactValues.clear();
}

bool ContactMonitor::packet(const ProbeReader::Parsed& parsed, qint64 atMs)
{
    const State before = m_state;
    if (m_state == State::PortClosed)
        return false;
    switch (parsed.kind) {
    case ProbeReader::Parse::Dropped: return false;
    case ProbeReader::Parse::NoContact:
        m_state = State::Free;
        m_contactValues.clear();
        break;
    case ProbeReader::Parse::Contact:
        // A contact coming after NoData or Free starts from empty values. While the state is
        // Taken, further contact packets are ignored until a no-contact packet frees the probe.
        if (m_state != State::Contact && m_state != State::Taken)
            m_contactValues.clear();
        if (m_state != State::Taken) {
            m_state = State::Contact;
            m_contactValues << parsed.value;
        }
        break;
    }
    // Taken packets still enter the trace, but dropped packets do not, since they returned
    // earlier.
    m_trace << QPointF(double(atMs), parsed.kind == ProbeReader::Parse::Contact ? parsed.value : 0);
    // At 25000 ms, points before 15000 ms are removed.
    while (!m_trace.isEmpty() && m_trace.first().x() < double(atMs - kTraceMs))
        m_trace.removeFirst();
    return m_state != before;
}

ContactMonitor::Quality ContactMonitor::readingTaken()
{
    Quality q;
    q.packets = int(m_contactValues.size());
    if (q.packets > 0) {
        double sum = 0;
        for (int v : m_contactValues)
            sum += v;
        const double mean = sum / q.packets;
        double squares = 0;
        for (int v : m_contactValues)
            squares += (v - mean) * (v - mean);
        // Values 100, 110 and 90 have a mean of 100 and a standard deviation of about 8.16, so the
        // spread is 0.082, unstable under the default 0.08.
        q.spread = mean > 0 ? std::sqrt(squares / q.packets) / mean : 0;
    }
    m_state = State::Taken;
    // The values are cleared, so a second call without new packets reports 0 packets.
    m_contactValues.clear();
    return q;
}
