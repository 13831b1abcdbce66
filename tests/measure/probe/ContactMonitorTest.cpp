#include "station/measure/probe/ContactMonitor.h"
#include "ProbeTiming.h"
#include "PtyPair.h"
#include "TestApplication.h"
#include "common/IniDocument.h"
#include "common/StationSettings.h"
#include "station/measure/probe/ProbeLink.h"
#include "station/measure/probe/ProbeReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using State = ContactMonitor::State;

// A probe on a pty pair whose packets go to the monitor and to a reader that stores every
// reading; a stored reading tells the monitor, as the measurement page does.
class ContactMonitorStream : public ::testing::Test {
protected:
    ContactMonitorStream()
    {
        QObject::connect(&link, &ProbeLink::packet, &reader, &ProbeReader::packetArrived);
        QObject::connect(&link, &ProbeLink::packet, [this](const QString& packet) {
            monitor.packet(ProbeReader::parse(packet), clock.elapsed());
        });
        reader.setQuietTime(probetiming::kTestQuietTime);
        clock.start();
    }

    void open()
    {
        ASSERT_TRUE(link.open(pty.stationEnd())) << qPrintable(link.errorString());
        monitor.portOpened();
    }

    // Writes packets a packet gap apart; with `pause` the stream then rests beyond the quiet time.
    void send(const QList<QByteArray>& packets, bool pause)
    {
        for (const QByteArray& p : packets) {
            pty.write(p);
            arrivals.sent(p);
            QTest::qWait(probetiming::packetGapMs(reader));
        }
        if (pause)
            arrivals.thenPause(reader);
        else
            QTest::qWait(probetiming::packetGapMs(reader));
    }

    ProbeReader::Hooks hooks()
    {
        ProbeReader::Hooks h;
        h.finished = [] { return false; };
        h.storeReading = [this](int value) {
            stored << value;
            qualities << monitor.readingTaken();
        };
        h.advance = [] { return true; };
        h.promptsOn = [] { return false; };
        h.playPrompt = [](const QString&) {};
        h.showContact = [](bool) {};
        h.reportError = [](const QString&) {};
        return h;
    }

    TestApplication app;
    PtyPair pty;
    ProbeLink link;
    probetiming::Arrivals arrivals{link};
    ContactMonitor monitor;
    QElapsedTimer clock;
    QList<int> stored;
    QList<ContactMonitor::Quality> qualities;
    ProbeReader reader{hooks()};
};

// Each state as the probe's stream brings it: closed until the port opens, no data until the
// first packet, then free, contact while the probe touches, taken once the reading is stored
// and for as long as the probe stays, free again when it is lifted, closed when it is unplugged.
TEST_F(ContactMonitorStream, StatesFollowTheStream)
{
    EXPECT_EQ(monitor.state(), State::PortClosed);
    monitor.packet(ProbeReader::parse(QString::fromLatin1(probePacket(500))), 0);
    EXPECT_EQ(monitor.state(), State::PortClosed);

    open();
    EXPECT_EQ(monitor.state(), State::NoData);
    QTest::qWait(probetiming::pauseMs(reader));
    EXPECT_EQ(monitor.state(), State::NoData);

    struct Step {
        const char* name;
        QList<QByteArray> packets;
        bool pause;
        State state;
    };
    const Step steps[] = {
        {"a packet without contact", {probePacket(1)}, false, State::Free},
        {"the probe touches", {probePacket(500), probePacket(502)}, false, State::Contact},
        {"the stream pauses: the reading is stored", {}, true, State::Taken},
        {"the probe stays on the point", {probePacket(505)}, true, State::Taken},
        {"the probe is lifted", {probePacket(0)}, false, State::Free},
        {"the next point", {probePacket(610)}, false, State::Contact},
    };
    for (const Step& s : steps) {
        send(s.packets, s.pause);
        EXPECT_EQ(int(monitor.state()), int(s.state)) << s.name;
    }
    EXPECT_EQ(stored, QList<int>{502});

    // The trace holds the packets' values, a packet without contact as 0.
    QList<double> values;
    for (const QPointF& p : monitor.trace())
        values << p.y();
    EXPECT_EQ(values, (QList<double>{0, 500, 502, 505, 0, 610}));

    pty.unplug();
    link.close();
    monitor.portClosed();
    EXPECT_EQ(monitor.state(), State::PortClosed);
}

// The quality of a contact is the spread of its packets' values up to the reading, whatever
// came before the contact or after the reading.
TEST_F(ContactMonitorStream, QualityOfEachContact)
{
    open();
    struct Case {
        const char* name;
        QList<int> values;
        int packets;
        double spread;
        ContactMonitor::Verdict verdict;
    };
    const Case cases[] = {
        {"steady", {600, 600, 600, 600}, 4, 0.0, ContactMonitor::Verdict::Good},
        {"a small wobble", {600, 612, 588, 600}, 4, 0.0141, ContactMonitor::Verdict::Good},
        {"one packet only", {600}, 1, 0.0, ContactMonitor::Verdict::Short},
        {"unstable", {400, 600, 400, 600}, 4, 0.2, ContactMonitor::Verdict::Unstable},
    };
    const ContactMonitor::Limits limits;
    for (const Case& c : cases) {
        QList<QByteArray> packets;
        for (int v : c.values)
            packets << probePacket(v);
        send(packets, true);
        send({probePacket(700)}, true);
        send({probePacket(0)}, true);
        ASSERT_FALSE(qualities.isEmpty()) << c.name;
        const ContactMonitor::Quality q = qualities.takeFirst();
        EXPECT_TRUE(qualities.isEmpty()) << c.name;
        EXPECT_EQ(q.packets, c.packets) << c.name;
        EXPECT_NEAR(q.spread, c.spread, 0.001) << c.name;
        EXPECT_EQ(int(ContactMonitor::judge(q, limits)), int(c.verdict)) << c.name;
    }
}

TEST(ContactMonitorLimits, ZeroSwitchesACheckOff)
{
    const ContactMonitor::Quality shortAndUnstable{1, 0.5};
    struct Case {
        const char* name;
        ContactMonitor::Limits limits;
        ContactMonitor::Verdict verdict;
    };
    const Case cases[] = {
        {"both on", {2, 0.08}, ContactMonitor::Verdict::Short},
        {"no packet count", {0, 0.08}, ContactMonitor::Verdict::Unstable},
        {"neither", {0, 0}, ContactMonitor::Verdict::Good},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(ContactMonitor::judge(shortAndUnstable, c.limits)), int(c.verdict)) << c.name;
}

// A recorded stream keeps no timing: its contacts are the runs of contact packets between packets
// without contact, each with its last value and its spread, also a contact cut off by the end.
TEST(ContactMonitorRecording, ContactsOfARecordedStream)
{
    QByteArray stream;
    for (int v : {1, 600, 602, 598, 0, 1, 400, 600, 400, 600, 0, 700})
        stream += probePacket(v);
    stream += "Z70";
    const QStringList packets = ProbeLink::cutPackets(stream);
    EXPECT_EQ(packets.size(), 12);
    EXPECT_EQ(stream, "Z70");
    const QList<ContactMonitor::Contact> contacts = ContactMonitor::contactsIn(packets);
    ASSERT_EQ(contacts.size(), 3);
    const std::tuple<int, int, double> expected[] = {{598, 3, 0.0027}, {600, 4, 0.2}, {700, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(contacts[i].value, std::get<0>(expected[i])) << i;
        EXPECT_EQ(contacts[i].quality.packets, std::get<1>(expected[i])) << i;
        EXPECT_NEAR(contacts[i].quality.spread, std::get<2>(expected[i]), 0.0001) << i;
    }
}

// The limits are settings of tavrix.ini; a missing key keeps its default.
TEST(ContactMonitorLimits, ReadFromTheSettings)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("base");
    const QString ini = dir.filePath("base/tavrix.ini");
    const StationSettings settings(dir.path());
    const ContactMonitor::Limits defaults = ContactMonitor::readLimits(settings);
    EXPECT_EQ(defaults.minPackets, ContactMonitor::Limits{}.minPackets);
    EXPECT_DOUBLE_EQ(defaults.maxSpread, ContactMonitor::Limits{}.maxSpread);
    ini::writeInteger(ini, "Options", "probe_max_spread", 15);
    const ContactMonitor::Limits set = ContactMonitor::readLimits(settings);
    EXPECT_EQ(set.minPackets, ContactMonitor::Limits{}.minPackets);
    EXPECT_DOUBLE_EQ(set.maxSpread, 0.15);
}

} // namespace
