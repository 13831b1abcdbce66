#include "CentralServer.h"
#include "OutsideWorld.h"
#include "TestFolder.h"

#include "common/EmbeddedServer.h"
#include "common/FileOps.h"
#include "common/IniDocument.h"
#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <functional>
#include <gtest/gtest.h>

namespace {

// arh/ refusing the archive in ways that stop root as well as anyone: a file in its place, a
// link to nowhere, a link to a folder on a read-only file system.
TEST(ArchiveRefused, RunEndsWithAMessageKeepsTheHistoryRowAndLeavesNoBrokenArchive)
{
    TestFolder scratch;
    db::EmbeddedServer::start(scratch.path());
    CentralDatabase central(true);
    WebHostProcess web;
    db::Result company = central.admin().query("select id_vid from posred where user='demo'");
    ASSERT_TRUE(company.next());
    const QString companyId = company.text("id_vid").split(',').first().trimmed();

    struct Case {
        const char* name;
        std::function<void(const QString& arh)> refuse;
    };
    const Case cases[] = {
        {"a file in its place",
         [](const QString& arh) {
             QFile file(arh);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"a link to nowhere", [](const QString& arh) { ASSERT_TRUE(QFile::link("/nonexistent/arh", arh)); }},
        {"a link into /proc", [](const QString& arh) { ASSERT_TRUE(QFile::link("/proc/self", arh)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder station;
        const db::RemoteParams p = central.params();
        pointStation(station.path(), p.host, p.port, p.user, p.password, p.database, web.site());
        const QStringList args = primaryRunArgs(station.path(), companyId);
        const QString arh = station.file("arh");
        ASSERT_TRUE(QDir(arh).removeRecursively());
        c.refuse(arh);

        const CliResult refused = runCli(station.path(), args);
        EXPECT_NE(refused.code, 0);
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_TRUE(refused.err.contains("arh/")) << qPrintable(refused.err);
        RecordProperty(c.name, refused.err.trimmed().split('\n').last().toStdString());
        EXPECT_EQ(ini::readInteger(station.file("base/tavrix.ini"), "Options", "pr_sb", -1), 1);

        // The test was not stored: no history row names an archive that is not there.
        const QJsonObject state = folderState(station.path());
        QString report;
        EXPECT_TRUE(tablesSound(state, &report)) << qPrintable(report);
        EXPECT_EQ(state.value("dan").toArray().size(), 0);
        EXPECT_TRUE(QFile::exists(station.file("TD/date.ini")));

        // Once arh/ takes files again the next run archives its test.
        ASSERT_TRUE(fileops::removeTree(arh));
        ASSERT_TRUE(QDir().mkpath(arh));
        const CliResult again = runCli(station.path(), args);
        ASSERT_EQ(again.code, 0) << qPrintable(again.err);
        QStringList entries;
        QString error;
        EXPECT_TRUE(zip::entries(station.file(again.out.trimmed().split('\n').first()), &entries, &error))
            << qPrintable(error);
        EXPECT_EQ(QDir(arh).entryList(QDir::Files).size(), 1);
    }
}

} // namespace
