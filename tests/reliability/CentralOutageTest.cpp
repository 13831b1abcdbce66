/*
 * Starts a primary test through zentor-cli against a private central server and kills that server
 * once the engine reports processing measurements. The failed run must exit non-zero with no
 * output and leave the run marker at 1. It must also leave no archive, sound tables and unchanged
 * dan rows. The server is then restarted, and the next run must succeed and add one history row.
 */
#include "CentralServer.h"
#include "OutsideWorld.h"
#include "TestFolder.h"

#include "common/EmbeddedServer.h"
#include "common/IniDocument.h"
#include "common/ZipArchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// A station pointed at a private central server with the demo content and at a web host.
class CentralOutage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client side of the library needs the embedded server of this process; it serves a
        // folder of its own, so the station's folder stays free for zentor-cli.
        db::EmbeddedServer::start(scratch.path());
        // The variable is set before CentralDatabase is built and unset in TearDown, so the
        // library's client side reaches this test's server.
        qputenv("ZENTOR_TEST_CENTRAL", server.clientIni().toUtf8());
        content = std::make_unique<CentralDatabase>(true);
        const db::RemoteParams p = content->params();
        pointStation(station.path(), "127.0.0.1", p.port, p.user, p.password, p.database, web.site());
        db::Result company = content->admin().query("select id_vid from posred where user='demo'");
        ASSERT_TRUE(company.next());
        // id_vid may list several companies; the first, trimmed, is used.
        args = primaryRunArgs(station.path(), company.text("id_vid").split(',').first().trimmed());
    }
    void TearDown() override { qunsetenv("ZENTOR_TEST_CENTRAL"); }

    // The marker in Options/pr_sb reads -1 when missing. It is expected at 1 after the broken run
    // and at 0 after a finished one.
    int runMarker() const { return ini::readInteger(station.file("base/tavrix.ini"), "Options", "pr_sb", -1); }
    QStringList archives() const { return QDir(station.file("arh")).entryList(QDir::Files); }

    TestFolder scratch;
    TestFolder station;
    CentralProcess server;
    WebHostProcess web;
    std::unique_ptr<CentralDatabase> content;
    QStringList args;
};

TEST_F(CentralOutage, ServerLostMidRunEndsTheRunAndTheNextRunSucceeds)
{
    const QJsonObject before = folderState(station.path());

    // The central server dies as the engine starts reading the knowledge base.
    QProcess run;
    // Progress arrives on stderr, so waitForReadyRead has to watch that channel.
    run.setReadChannel(QProcess::StandardError);
    run.start(cliPath(), QStringList{"--folder", station.path()} + args);
    QString progress;
    QElapsedTimer waited;
    waited.start();
    // The loop waits up to 300 s for the progress text. The assertion stops the test if the tool
    // exits before the text appears.
    while (!progress.contains("Обработка измерений") && waited.elapsed() < 300'000) {
        run.waitForReadyRead(1000);
        progress += QString::fromUtf8(run.readAllStandardError());
        ASSERT_NE(run.state(), QProcess::NotRunning) << qPrintable(progress);
    }
    server.crash();
    ASSERT_TRUE(run.waitForFinished(300'000));
    progress += QString::fromUtf8(run.readAllStandardError());
    // The failure message is whatever the tool printed after the progress line.
    const QString message = progress.section("Обработка измерений...", 1).trimmed();
    RecordProperty("message", message.toStdString());
    EXPECT_NE(run.exitCode(), 0);
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(message.isEmpty()) << qPrintable(progress);

    EXPECT_EQ(runMarker(), 1);
    EXPECT_TRUE(archives().isEmpty());
    const QJsonObject after = folderState(station.path());
    QString report;
    EXPECT_TRUE(tablesSound(after, &report)) << qPrintable(report);
    // Comparing the dan rows with the earlier snapshot shows the broken run stored no test.
    EXPECT_EQ(after.value("dan").toArray(), before.value("dan").toArray());

    server.restart();
    const CliResult again = runCli(station.path(), args);
    ASSERT_EQ(again.code, 0) << qPrintable(again.err);
    EXPECT_EQ(runMarker(), 0);
    const QStringList lines = again.out.trimmed().split('\n');
    // The successful run prints three lines, and the first is the archive's path relative to the
    // station folder.
    ASSERT_EQ(lines.size(), 3);
    QStringList entries;
    QString error;
    ASSERT_TRUE(zip::entries(station.file(lines[0]), &entries, &error)) << qPrintable(error);
    EXPECT_TRUE(entries.contains("date.ini"));
    const QJsonObject last = folderState(station.path());
    EXPECT_TRUE(tablesSound(last, &report)) << qPrintable(report);
    EXPECT_EQ(last.value("dan").toArray().size(), before.value("dan").toArray().size() + 1);
}

} // namespace
