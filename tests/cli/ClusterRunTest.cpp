#include "GaleraCluster.h"
#include "ToolStation.h"
#include "common/IniDocument.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kStations = 3;
// Bounds hangs only: sanitized runs of three stations at once on a busy machine.
constexpr int kRunTime = 15 * 60 * 1000;

// Station k works on node k first; its list holds every node, so it moves on by itself.
void pointAtCluster(ToolStation& station, const GaleraCluster& cluster, int first)
{
    const QString settings = station.folder.file("base/tavrix.ini");
    ini::writeInteger(settings, "Options", "central_connect_timeout", 2);
    ini::writeInteger(settings, "Options", "central_read_timeout", 20);
    for (int node = 1; node <= cluster.nodes(); ++node) {
        const ToolStation::Run set =
            station.tool({"servers", "set", "--id", QString::number(node), "--host", "127.0.0.1", "--port",
                          QString::number(cluster.port(node)), "--user", cluster.user(), "--password",
                          cluster.password(), "--database", cluster.database(), "--site", station.web.host("/")});
        ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    }
    const ToolStation::Run use = station.tool({"servers", "use", "--id", QString::number(first)});
    ASSERT_EQ(use.exitCode, 0) << qPrintable(use.err);
    station.writeReadings("readings.txt", 12);
}

// A run of a new patient on every station at once; `disturb` strikes once the watched station's
// run is under way (its first progress line). Every run must complete.
void runAll(std::array<ToolStation, kStations>& stations, int watched, const QString& patient,
            const std::function<void()>& disturb)
{
    std::array<QProcess, kStations> runs;
    for (int k = 0; k < kStations; ++k) {
        QProcess& run = runs[size_t(k)];
        run.setWorkingDirectory(stations[size_t(k)].elsewhere.path());
        run.setReadChannel(QProcess::StandardError);
        run.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"),
                  QStringList{"--folder", stations[size_t(k)].folder.path()}
                      + stations[size_t(k)].runArgs({"--new-patient", patient + QString(" %1").arg(k), "--birth",
                                                     "05.03.1980", "--sex", "1", "--company", "1", "--kind", "1"}));
    }
    // The run's progress lines follow the login; Qt's own warnings may come before them.
    QProcess& watch = runs[size_t(watched)];
    QString watchedErr;
    const auto underWay = [&watchedErr] {
        const QStringList lines = watchedErr.split('\n', Qt::SkipEmptyParts);
        return std::any_of(lines.begin(), lines.end(),
                           [](const QString& line) { return !line.startsWith("QStandardPaths"); });
    };
    const QDeadlineTimer started(kRunTime);
    while (!underWay() && watch.state() != QProcess::NotRunning && !started.hasExpired()) {
        watch.waitForReadyRead(500);
        watchedErr += QString::fromUtf8(watch.readAllStandardError());
    }
    disturb();
    for (int k = 0; k < kStations; ++k) {
        QProcess& run = runs[size_t(k)];
        ASSERT_TRUE(run.waitForFinished(kRunTime)) << "station " << k;
        const QString err = (k == watched ? watchedErr : QString()) + QString::fromUtf8(run.readAllStandardError());
        const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(run.exitCode(), 0) << "station " << k << ": " << qPrintable(err);
        EXPECT_EQ(out.size(), 3) << "station " << k << ": " << qPrintable(err);
    }
}

bool clusterWhole(const GaleraCluster& cluster)
{
    for (int node = 1; node <= cluster.nodes(); ++node)
        if (cluster.status(node, "wsrep_local_state_comment") != "Synced"
            || cluster.status(node, "wsrep_cluster_size") != QString::number(cluster.nodes()))
            return false;
    return true;
}

TEST(ClusterRuns, StationsCompleteTheirRunsWhileANodeIsKilledAndAnotherFrozen)
{
    GaleraCluster cluster(3);
    ASSERT_TRUE(cluster.started()) << qPrintable(cluster.output());
    std::array<ToolStation, kStations> stations;
    for (int k = 0; k < kStations; ++k)
        pointAtCluster(stations[size_t(k)], cluster, k + 1);

    // Node 2 dies under the run of station 1, its station.
    runAll(stations, 1, "Пациент Узла", [&] { cluster.kill(2); });
    // Its station stays on the node it moved to.
    const ToolStation::Run listed = stations[1].tool({"servers", "list"});
    ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    EXPECT_NE(listed.out.value(0), "current: 2");
    ASSERT_TRUE(cluster.rejoin(2)) << qPrintable(cluster.output());

    // Node 3 freezes under the run of station 2 and comes back after the runs.
    runAll(stations, 2, "Пациентка Узла", [&] { cluster.freeze(3); });
    cluster.thaw(3);

    const QDeadlineTimer rejoined(kRunTime);
    while (!clusterWhole(cluster) && !rejoined.hasExpired())
        QThread::sleep(1);
    EXPECT_TRUE(clusterWhole(cluster));
}

} // namespace
