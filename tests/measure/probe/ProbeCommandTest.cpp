#include "PtyPair.h"
#include "TestApplication.h"
#include "TestFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// zentor-cli probe on the station's end of a pty pair, started as an installer starts it.
class ProbeCommand : public ::testing::Test {
protected:
    void start(const QStringList& args)
    {
        tool.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        tool.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"), QStringList{"--folder", folder.path()} + args);
        ASSERT_TRUE(tool.waitForStarted());
    }

    void finish()
    {
        ASSERT_TRUE(tool.waitForFinished(120000));
        said += tool.readAllStandardOutput();
        out = QString::fromUtf8(said).split('\n', Qt::SkipEmptyParts);
        err = QString::fromUtf8(tool.readAllStandardError());
    }

    // Waits until the tool has printed the given number of lines (bounded: a busy machine may
    // hold it back for a while, but it must come).
    bool waitForLines(int count)
    {
        const QDeadlineTimer deadline(std::chrono::minutes(2));
        while (said.count('\n') < count && !deadline.hasExpired()) {
            tool.waitForReadyRead(100);
            said += tool.readAllStandardOutput();
        }
        return said.count('\n') >= count;
    }

    // Whether the tool holds the station's end open: the probe speaks only then, so that no
    // packet waits in the line and the pauses stay pauses.
    bool waitForOpenPort()
    {
        const QString device = QFileInfo(pty.stationEnd()).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(tool.processId()));
        return QTest::qWaitFor(
            [&] {
                const QFileInfoList open = fds.entryInfoList(QDir::Files | QDir::System);
                return std::any_of(open.begin(), open.end(),
                                   [&](const QFileInfo& fd) { return fd.symLinkTarget() == device; });
            },
            120000);
    }

    // Packets of one contact, then the pause of the reading rule until the tool prints the
    // reading, then the probe lifted and another pause, so that the next contact is a new one.
    void touch(const QList<int>& values)
    {
        const int lines = int(said.count('\n')) + 1;
        for (int v : values) {
            pty.write(probePacket(v));
            QTest::qWait(30);
        }
        ASSERT_TRUE(waitForLines(lines)) << said.constData();
        pty.write(probePacket(0));
        QTest::qWait(1300);
    }

    TestApplication app;
    TestFolder folder;
    PtyPair pty;
    QProcess tool;
    QByteArray said;
    QStringList out;
    QString err;
};

// One line per reading with its point, row, raw and station value and the contact's quality;
// the station value is the conversion's against the mean of the readings so far.
TEST_F(ProbeCommand, OneLinePerReading)
{
    start({"probe", "--port", pty.stationEnd(), "--seconds", "15"});
    ASSERT_TRUE(waitForOpenPort());
    touch({600, 602, 598});
    touch({400, 600, 400, 600});
    finish();
    EXPECT_EQ(tool.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(out,
              (QStringList{"point=I row=1 raw=598 station=14.95 packets=3 spread=0.3% quality=good",
                           "point=I row=2 raw=600 station=14.98 packets=4 spread=20.0% quality=unstable"}))
        << out.join('|').toStdString() << err.toStdString();
}

// The probe's raw log, as the measurement page keeps it, read back contact by contact.
TEST_F(ProbeCommand, ContactsOfARecordedLog)
{
    QByteArray log;
    for (int v : {0, 600, 602, 598, 0, 400, 600, 400, 600, 0})
        log += probePacket(v);
    folder.write("base/probe.log", log);
    start({"probe", "--log", folder.file("base/probe.log")});
    finish();
    EXPECT_EQ(tool.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(out,
              (QStringList{"contact=1 raw=598 packets=3 spread=0.3% quality=good",
                           "contact=2 raw=600 packets=4 spread=20.0% quality=unstable"}))
        << out.join('|').toStdString();
}

TEST_F(ProbeCommand, RefusedArgumentsAndPorts)
{
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"no port", {"probe"}, 2, "--port"},
        {"a port and a log", {"probe", "--port", pty.stationEnd(), "--log", pty.folder() + "/log"}, 2, "--log"},
        {"a log that is not there", {"probe", "--log", pty.folder() + "/none"}, 1, "cannot read"},
        {"no seconds", {"probe", "--port", pty.stationEnd(), "--seconds", "0"}, 2, "--seconds"},
        {"a port that is not there", {"probe", "--port", pty.folder() + "/none", "--seconds", "1"}, 1, "cannot open"},
    };
    for (const Case& c : cases) {
        start(c.args);
        finish();
        EXPECT_EQ(tool.exitCode(), c.exitCode) << c.name;
        EXPECT_TRUE(err.contains(QLatin1String(c.message))) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << c.name;
    }
}

} // namespace
