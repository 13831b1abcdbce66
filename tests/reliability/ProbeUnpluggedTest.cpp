#include "ProbeTiming.h"
#include "PtyPair.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"

#include "station/data/DataModule.h"
#include "station/measure/probe/ProbeLink.h"
#include "station/measure/probe/ProbeReader.h"
#include "station/measure/readings/MeasurementModel.h"
#include "station/measure/readings/MeasurementTable.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 80 characters of the probe's stream for one value: lines "Z" + three digits + CR LF.
QByteArray packetOf(int value)
{
    QByteArray stream;
    while (stream.size() < 200)
        stream += "Z" + QByteArray::number(value).rightJustified(3, '0') + "\r\n";
    return stream.mid(3, ProbeLink::kPacketSize);
}

// The probe filling the measurement grid of a USB test (izmerusb), down each point's column.
class ProbeUnplugged : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.openLocal();
        data.usb = 1;
        model.open(MeasurementTable::tableFor(1));
        ASSERT_TRUE(model.first());
        reader = std::make_unique<ProbeReader>(hooks());
        reader->setQuietTime(probetiming::kTestQuietTime);
        QObject::connect(&link, &ProbeLink::packet, reader.get(), &ProbeReader::packetArrived);
    }

    ProbeReader::Hooks hooks()
    {
        ProbeReader::Hooks h;
        h.finished = [] { return false; };
        h.storeReading = [this](int value) { model.setReading(column, value); };
        h.advance = [this] {
            if (model.currentRow() < MeasurementTable::kRows - 1)
                return model.setCurrentRow(model.currentRow() + 1);
            ++column;
            return model.setCurrentRow(0);
        };
        h.promptsOn = [] { return false; };
        h.playPrompt = [](const QString&) {};
        h.showContact = [](bool) {};
        h.reportError = [this](const QString& e) { errors << e; };
        return h;
    }

    // One touch of the probe: contact with a value, a pause, the probe lifted, a pause.
    void touch(PtyPair& pty, int value)
    {
        for (int v : {value, 1}) {
            pty.write(packetOf(v));
            arrivals.sent(packetOf(v));
            arrivals.thenPause(*reader);
        }
    }

    int argc = 1;
    char arg0[12] = "reliability";
    char* argv[1] = {arg0};
    QCoreApplication app{argc, argv};
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data{folder.path(), dialogs};
    MeasurementModel model{data};
    ProbeLink link;
    probetiming::Arrivals arrivals{link};
    std::unique_ptr<ProbeReader> reader;
    int column = 1;
    QStringList errors;
};

TEST_F(ProbeUnplugged, GridKeepsItsReadingsAndTheTestGoesOnWhenPluggedAgain)
{
    auto pty = std::make_unique<PtyPair>();
    ASSERT_TRUE(link.open(pty->stationEnd())) << qPrintable(link.errorString());
    touch(*pty, 250);
    touch(*pty, 260);
    ASSERT_EQ(model.currentRow(), 2);

    QSignalSpy lost(&link, &ProbeLink::lost);
    pty->write(packetOf(270).left(30));
    pty->unplug();
    pty.reset();
    EXPECT_TRUE(lost.count() == 1 || lost.wait(5000));
    EXPECT_FALSE(link.isOpen());

    // What was read stays in the grid and in its table; the half packet stored nothing.
    EXPECT_EQ(model.value(0, 1), 250);
    EXPECT_EQ(model.value(1, 1), 260);
    EXPECT_EQ(model.value(2, 1), 0);
    const MeasurementTable::Grid stored = MeasurementTable(data.local(), MeasurementTable::tableFor(1)).read();
    EXPECT_EQ(stored[0][0], 250);
    EXPECT_EQ(stored[1][0], 260);
    EXPECT_EQ(stored[2][0], 0);
    EXPECT_EQ(model.currentRow(), 2);

    // Plugged in again, the probe goes on at the cell where it stopped.
    PtyPair again;
    ASSERT_TRUE(link.open(again.stationEnd())) << qPrintable(link.errorString());
    touch(again, 270);
    EXPECT_EQ(model.value(2, 1), 270);
    EXPECT_EQ(model.value(0, 1), 250);
    EXPECT_EQ(model.currentRow(), 3);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('|'));
}

} // namespace
