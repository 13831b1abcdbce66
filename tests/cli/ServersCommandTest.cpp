#include "CliTool.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/Cipher.h"
#include "station/data/DataModule.h"

#include <gtest/gtest.h>

namespace {

TEST(ServersCommand, SetStoresTheRowEncipheredAndListShowsItPlain)
{
    TestFolder folder;
    const QStringList set = {"--folder",     folder.path(), "servers",    "set",     "--id",           "4",
                             "--host",       "db.example",  "--port",     "3307",    "--user",         "Оператор",
                             "--password",   "pa'ss\\word", "--database", "central", "--site",         "www.example",
                             "--ftp-host",   "ftp.example", "--ftp-user", "upd",     "--ftp-password", "secret",
                             "--ftp-folder", "/packages",   "--current"};
    const ToolRun stored = runTool(set);
    ASSERT_EQ(stored.exitCode, 0) << qPrintable(stored.err);

    const ToolRun listed = runTool({"--folder", folder.path(), "servers", "list"});
    ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    EXPECT_TRUE(listed.out.contains("current: 4"));
    EXPECT_TRUE(listed.out.contains("4: host=db.example port=3307 user=Оператор password=pa'ss\\word"));
    EXPECT_TRUE(listed.out.contains("ftp-folder=/packages"));

    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    db::Result row = data.local().query("select * from servlist where id=4");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("par1"), cipher::encipherText("Оператор"));
    EXPECT_EQ(row.text("f1"), cipher::encipherText("ftp.example"));
    db::Result ccub = data.local().query("select * from ccub");
    ASSERT_TRUE(ccub.next());
    EXPECT_EQ(ccub.toInt("nserv"), 4);
    EXPECT_EQ(ccub.toInt("nser1"), 1);
    // What the login will connect to.
    EXPECT_EQ(data.lookupServer(), "4");
    EXPECT_EQ(data.centralParams().password, "pa'ss\\word");
    EXPECT_EQ(data.centralParams().port, 3307);
    EXPECT_EQ(data.siteHost, "www.example");
}

TEST(ServersCommand, BadArgumentsGetUsageAndNonZeroExit)
{
    TestFolder folder;
    const QList<QStringList> cases = {
        {"--folder", folder.path()},
        {"--folder", folder.path(), "servers"},
        {"--folder", folder.path(), "servers", "set", "--id", "x", "--host", "h", "--port", "1", "--user", "u",
         "--password", "p", "--database", "d", "--site", "s"},
        {"--folder", folder.path(), "servers", "set", "--id", "1"},
        {"--folder", folder.path(), "servers", "set", "--id", "1", "--bogus", "1"},
        {"--folder", folder.path(), "servers", "list", "extra"},
        {"--folder", folder.path(), "frobnicate"},
    };
    for (const QStringList& args : cases) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(args.join(' '));
        EXPECT_TRUE(run.err.contains("usage: zentor-cli")) << qPrintable(args.join(' '));
    }
}

} // namespace
