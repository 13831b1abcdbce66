// Delay from the end of a probe stream to the reading stored in the measurement table: the
// real serial link on a socat pty pair, the real reader and the real dataset on the embedded
// server. The reader waits for an 800 ms pause, so the target is 800 ms plus at most 50 ms.
#include "PtyPair.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "station/data/DataModule.h"
#include "station/measure/probe/ProbeLink.h"
#include "station/measure/probe/ProbeReader.h"
#include "station/measure/readings/MeasurementModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int trials = argc > 1 ? std::max(1, atoi(argv[1])) : 25;
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.usb = 1;
    data.openLocal();
    MeasurementModel measurements(data);
    measurements.open(QStringLiteral("izmerusb"));

    QElapsedTimer clock;
    qint64 storedAt = -1;
    ProbeReader::Hooks hooks;
    hooks.finished = [] { return false; };
    hooks.storeReading = [&](int value) {
        measurements.setReading(1, value);
        storedAt = clock.nsecsElapsed();
    };
    hooks.advance = [&] { return measurements.setCurrentRow((measurements.currentRow() + 1) % 5); };
    hooks.playPrompt = [](const QString&) {};
    hooks.promptsOn = [] { return false; };
    hooks.showContact = [](bool) {};
    hooks.reportError = [](const QString& error) { std::fprintf(stderr, "%s\n", qPrintable(error)); };
    ProbeReader reader(hooks);

    PtyPair pty;
    ProbeLink link;
    if (!link.open(pty.stationEnd())) {
        std::fprintf(stderr, "cannot open the pty: %s\n", qPrintable(link.errorString()));
        return 1;
    }
    QObject::connect(&link, &ProbeLink::packet, &reader, &ProbeReader::packetArrived);

    clock.start();
    std::vector<double> delays;
    for (int trial = 0; trial < trials; ++trial) {
        storedAt = -1;
        for (int p = 0; p < 5; ++p) {
            pty.write(probePacket(300 + trial));
            QTest::qWait(50);
        }
        pty.write(probePacket(300 + trial));
        const qint64 streamEnd = clock.nsecsElapsed();
        while (storedAt < 0 && clock.nsecsElapsed() - streamEnd < 3'000'000'000)
            QTest::qWait(1);
        if (storedAt < 0) {
            std::fprintf(stderr, "trial %d: no reading\n", trial);
            return 1;
        }
        delays.push_back(double(storedAt - streamEnd) / 1e6);
        // Lift the probe so that the next contact counts.
        pty.write(probePacket(0));
        QTest::qWait(1000);
    }
    std::sort(delays.begin(), delays.end());
    const double median = delays[delays.size() / 2];
    std::printf("probe stream end to stored reading, %zu trials: median %.1f ms, min %.1f ms, max %.1f ms "
                "(target 800 + 50 ms)\n",
                delays.size(), median, delays.front(), delays.back());
    return 0;
}
