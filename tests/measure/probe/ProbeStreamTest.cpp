#include "ProbeTiming.h"
#include "PtyPair.h"
#include "TestApplication.h"
#include "station/measure/probe/ProbeLink.h"
#include "station/measure/probe/ProbeReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A measurement grid of 5 rows by 14 points as the hooks see it.
struct Grid {
    int row = 0;
    int column = 0;
    bool done = false;
    QList<int> stored;
    QStringList prompts;
    QList<bool> contact;
    QStringList errors;
    bool failPrompt = false;

    ProbeReader::Hooks hooks()
    {
        ProbeReader::Hooks h;
        h.finished = [this] { return done; };
        h.storeReading = [this](int value) { stored << value; };
        h.advance = [this] {
            if (row < 4) {
                ++row;
            } else if (column == 13) {
                done = true;
                return false;
            } else {
                row = 0;
                ++column;
            }
            return true;
        };
        h.promptsOn = [] { return true; };
        h.playPrompt = [this](const QString& prompt) {
            if (failPrompt)
                throw std::runtime_error("cannot open the prompt");
            prompts << prompt;
        };
        h.showContact = [this](bool c) { contact << c; };
        h.reportError = [this](const QString& e) { errors << e; };
        return h;
    }
};

class ProbeStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.open(pty.stationEnd(), pty.folder() + "/stream.log")) << qPrintable(link.errorString());
        QObject::connect(&link, &ProbeLink::packet, &reader, &ProbeReader::packetArrived);
        reader.setQuietTime(probetiming::kTestQuietTime);
    }
    // Sends packets back to back, then lets the stream pause long enough for the timer.
    void sendThenPause(const QList<int>& values)
    {
        for (int v : values) {
            pty.write(probePacket(v));
            arrivals.sent(probePacket(v));
            QTest::qWait(probetiming::packetGapMs(reader));
        }
        arrivals.thenPause(reader);
    }

    TestApplication app;
    PtyPair pty;
    Grid grid;
    ProbeLink link;
    probetiming::Arrivals arrivals{link};
    ProbeReader reader{grid.hooks()};
};

TEST_F(ProbeStream, ContinuousStreamGivesNoReadingUntilItPauses)
{
    QElapsedTimer streaming;
    streaming.start();
    while (streaming.elapsed() < 3 * reader.quietTime().count()) {
        pty.write(probePacket(300));
        arrivals.sent(probePacket(300));
        QTest::qWait(probetiming::streamGapMs(reader));
        ASSERT_TRUE(grid.stored.isEmpty());
    }
    arrivals.thenPause(reader);
    EXPECT_EQ(grid.stored, QList<int>({300}));
}

TEST_F(ProbeStream, OneReadingPerContactThenTheNextCell)
{
    sendThenPause({250, 250, 251});
    ASSERT_EQ(grid.stored, QList<int>({251}));
    EXPECT_EQ(grid.row, 1);
    EXPECT_EQ(grid.prompts, QStringList({"in"}));
    EXPECT_TRUE(reader.contactHeld());
    // The probe stays on the point: a second pause with contact stores nothing.
    sendThenPause({260});
    EXPECT_EQ(grid.stored.size(), 1);
    // Lifting the probe (values 0 and 1 only) is no contact: the next-point prompt plays once.
    sendThenPause({1});
    sendThenPause({0});
    EXPECT_EQ(grid.prompts, QStringList({"in", "next"}));
    EXPECT_FALSE(reader.contactHeld());
    EXPECT_FALSE(grid.contact.last());
    sendThenPause({270});
    EXPECT_EQ(grid.stored, QList<int>({251, 270}));
    EXPECT_EQ(grid.row, 2);
    EXPECT_TRUE(pty.folder().size() > 0);
    QFile log(pty.folder() + "/stream.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.size(), 7 * ProbeLink::kPacketSize);
}

TEST_F(ProbeStream, LastCellHandsOverToNextAndLaterPacketsAreIgnored)
{
    grid.row = 4;
    grid.column = 13;
    sendThenPause({123});
    EXPECT_EQ(grid.stored, QList<int>({123}));
    EXPECT_TRUE(grid.done);
    EXPECT_TRUE(grid.contact.isEmpty());
    sendThenPause({1});
    sendThenPause({200});
    EXPECT_EQ(grid.stored.size(), 1);
    EXPECT_TRUE(grid.contact.isEmpty());
}

TEST_F(ProbeStream, FailingPromptReportsTheErrorAndStoresNothing)
{
    grid.failPrompt = true;
    sendThenPause({200});
    EXPECT_TRUE(grid.stored.isEmpty());
    EXPECT_EQ(grid.errors.size(), 1);
}

TEST_F(ProbeStream, UnpluggedProbeIsReported)
{
    QSignalSpy lost(&link, &ProbeLink::lost);
    sendThenPause({200});
    pty.unplug();
    EXPECT_TRUE(lost.wait(3000) || lost.count() == 1);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(grid.stored, QList<int>({200}));
}

// The serial line hands over its bytes in pieces of any size; packets are cut from the stream as
// a whole, and the reading of a packet is the same as its parsing alone gives. Each stream is a
// no-contact packet, then the case's packet, written in random pieces across the packet borders.
TEST_F(ProbeStream, ReadingsOfAStreamInRandomPieces)
{
    // A leading fragment, the skipped line, ten lines of 100 and one of 160, then the packet's end.
    auto packet = [](const QByteArray& fragment, const QByteArray& end) {
        QByteArray p = fragment + "\r\nZ900\r\n";
        for (int i = 0; i < 10; ++i)
            p += "Z100\r\n";
        p += "Z160" + end;
        EXPECT_EQ(p.size(), ProbeLink::kPacketSize) << p.constData();
        return p;
    };
    struct Case {
        const char* name;
        QByteArray packet;
        int stored;
    };
    const Case cases[] = {
        // The trailing fragment is the last line: Z160 is parsed, (10 * 100 + 160) / 11 = 105.
        {"a trailing fragment", packet("1234", "\r\nZ1"), 105},
        // A final CR LF opens no line, so Z160 is the last line and not parsed.
        {"a final line break", packet("123456", "\r\n"), 100},
        // An empty last line is a line of its own, so Z160 is parsed.
        {"an empty last line", packet("1234", "\r\n\r\n"), 105},
    };
    QRandomGenerator pieces(20240611);
    for (const Case& c : cases) {
        const qsizetype before = grid.stored.size();
        const QByteArray stream = probePacket(1) + c.packet;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype size = pieces.bounded(1, 38);
            pty.write(stream.mid(at, size));
            at += size;
            QTest::qWait(1);
        }
        QTest::qWait(probetiming::pauseMs(reader));
        ASSERT_EQ(grid.stored.size(), before + 1) << c.name;
        EXPECT_EQ(grid.stored.last(), c.stored) << c.name;
        EXPECT_EQ(ProbeReader::parse(QString::fromLatin1(c.packet)).value, c.stored) << c.name;
        // Lifting the probe, so that the next case is a new contact.
        sendThenPause({0});
    }
}

TEST(ProbePacket, ParsingRules)
{
    // The parsed lines between a leading fragment plus one skipped line and a trailing fragment.
    auto packet = [](const QStringList& lines) { return "3\r\nZ900\r\n" + lines.join("\r\n") + "\r\nZ9"; };
    struct Case {
        const char* name;
        QString packet;
        ProbeReader::Parse kind;
        int value;
    };
    const Case cases[] = {
        {"average 12.5 goes down to even", packet({"12", "13", "12", "13", "12", "13", "12", "13", "12", "13", "1"}),
         ProbeReader::Parse::Contact, 12},
        {"average 13.5 goes up to even", packet({"13", "14", "13", "14", "13", "14", "13", "14", "13", "14"}),
         ProbeReader::Parse::Contact, 14},
        {"ones do not count", packet({"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}),
         ProbeReader::Parse::NoContact, 0},
        {"nine contacts are not enough", packet({"5", "5", "5", "5", "5", "5", "5", "5", "5", "1"}),
         ProbeReader::Parse::NoContact, 0},
        {"two counts", packet({"2", "2", "2", "2", "2", "2", "2", "2", "2", "2"}), ProbeReader::Parse::Contact, 2},
        {"lower-case z and an empty line", packet({"z5", "Z5", "zZ5", "5", "5", "", "5", "5", "5", "5", "5"}),
         ProbeReader::Parse::Contact, 5},
        {"a non-number drops the packet", packet({"5", "5", "5", "5", "Q5", "5", "5", "5", "5", "5", "5"}),
         ProbeReader::Parse::Dropped, 0},
        {"fewer than nine lines after the first", packet({"5", "5", "5", "5", "5", "5"}), ProbeReader::Parse::Dropped,
         0},
    };
    for (const Case& c : cases) {
        const auto parsed = ProbeReader::parse(c.packet);
        EXPECT_EQ(int(parsed.kind), int(c.kind)) << c.name;
        EXPECT_EQ(parsed.value, c.value) << c.name;
    }
}

} // namespace
