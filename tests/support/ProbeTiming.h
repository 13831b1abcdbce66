#pragma once

#include "station/measure/probe/ProbeLink.h"
#include "station/measure/probe/ProbeReader.h"

#include <QObject>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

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

// The packets that reached the station's end. A test lets the stream pause only once its last
// packet has arrived: a busy machine can hold the pty back for longer than a pause, and a contact
// delivered late together with the probe's lifting would be no contact at all.
class Arrivals {
public:
    explicit Arrivals(ProbeLink& link)
    {
        QObject::connect(&link, &ProbeLink::packet, &m_context, [this] { ++m_arrived; });
    }
    // Counts what was written to the probe's end.
    void sent(const QByteArray& bytes) { m_sentBytes += bytes.size(); }
    // Waits until every whole packet sent has arrived (bounded: it must come), then for the pause.
    void thenPause(const ProbeReader& reader)
    {
        const qint64 packets = m_sentBytes / ProbeLink::kPacketSize;
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_arrived >= packets; }, 120000))
            << m_arrived << " of " << packets << " packets arrived";
        QTest::qWait(pauseMs(reader));
    }

private:
    QObject m_context;
    qint64 m_arrived = 0;
    qint64 m_sentBytes = 0;
};

} // namespace probetiming
