/*
 * Tests the servers subcommands of the command-line tool. set writes a server row into the
 * station's local database, list prints the rows and which of them answer, use picks the current
 * row, and run moves through the rows to one that connects. The first test reads the stored row
 * back through DataModule to check that fields are enciphered in the table yet come back plain to
 * the login path. Usage mistakes must exit with 2 and print the usage line, while well-formed
 * requests that fail exit with 1.
 */
#include "CliTool.h"
#include "RecordingDialogs.h"
#include "SilentServer.h"
#include "TestFolder.h"
#include "ToolStation.h"
#include "common/Cipher.h"
#include "station/data/DataModule.h"

#include "common/IniDocument.h"

#include <gtest/gtest.h>

namespace {

TEST(ServersCommand, SetStoresTheRowEncipheredAndListShowsItPlain)
{
    TestFolder folder;
    // The user is Cyrillic and the password holds an apostrophe and a backslash, so both the
    // cipher and the printed listing must keep them unchanged.
    const QStringList set = {"--folder",     folder.path(), "servers",    "set",     "--id",           "4",
                             "--host",       "db.example",  "--port",     "3307",    "--user",         "Оператор",
                             "--password",   "pa'ss\\word", "--database", "central", "--site",         "www.example",
                             "--ftp-host",   "ftp.example", "--ftp-user", "upd",     "--ftp-password", "secret",
                             "--ftp-folder", "/packages",   "--current"};
    const ToolRun stored = runTool(set);
    ASSERT_EQ(stored.exitCode, 0) << qPrintable(stored.err);

    const ToolRun listed = runTool({"--folder", folder.path(), "servers", "list"});
    ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    // list prints the plain values, not the stored ciphertext.
    EXPECT_TRUE(listed.out.contains("current: 4"));
    EXPECT_TRUE(listed.out.contains("4: host=db.example port=3307 user=Оператор password=pa'ss\\word"));
    EXPECT_TRUE(listed.out.contains("ftp-folder=/packages"));

    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    db::Result row = data.local().query("select * from servlist where id=4");
    ASSERT_TRUE(row.next());
    // par1 holds the user and f1 the FTP host, each stored as cipher::encipherText of the plain
    // value.
    EXPECT_EQ(row.text("par1"), cipher::encipherText("Оператор"));
    EXPECT_EQ(row.text("f1"), cipher::encipherText("ftp.example"));
    db::Result ccub = data.local().query("select * from ccub");
    ASSERT_TRUE(ccub.next());
    // After --current, ccub names 4 as the current server, and nser1 is expected to be 1.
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
    // The cases are: no command, servers without a subcommand, a non-numeric id, set missing its
    // required options, an unknown option, an extra argument to list, use without an id or with a
    // non-numeric one, and an unknown command.
    const QList<QStringList> cases = {
        {"--folder", folder.path()},
        {"--folder", folder.path(), "servers"},
        {"--folder", folder.path(), "servers", "set", "--id", "x", "--host", "h", "--port", "1", "--user", "u",
         "--password", "p", "--database", "d", "--site", "s"},
        {"--folder", folder.path(), "servers", "set", "--id", "1"},
        {"--folder", folder.path(), "servers", "set", "--id", "1", "--bogus", "1"},
        {"--folder", folder.path(), "servers", "list", "extra"},
        {"--folder", folder.path(), "servers", "use"},
        {"--folder", folder.path(), "servers", "use", "--id", "x"},
        {"--folder", folder.path(), "frobnicate"},
    };
    for (const QStringList& args : cases) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(args.join(' '));
        EXPECT_TRUE(run.err.contains("usage: zentor-cli")) << qPrintable(args.join(' '));
    }
}

// A station whose current server is dead, with a frozen one next in the list: a run moves on to
// the live row, which stays current; "use" makes a row current again and "list" tells which
// rows answer.
TEST(ServersCommand, RunMovesToTheServerThatAnswersAndListShowsWhichDo)
{
    ToolStation station;
    const ToolStation::Run set = station.setUp();
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    // The central connect timeout is lowered to 2 before any row is tried.
    ini::writeInteger(station.folder.file("base/tavrix.ini"), "Options", "central_connect_timeout", 2);
    const db::RemoteParams live = station.central->params();
    const SilentServer frozen;
    // Row 1 points at a port nothing listens on, row 2 at a server that accepts connections but
    // stays silent, and row 3 at the live central database. All other fields are copied from the
    // live parameters.
    const int deadPort = SilentServer::unusedPort();
    auto setRow = [&](int id, int port) {
        return station.tool({"servers", "set", "--id", QString::number(id), "--host", live.host, "--port",
                             QString::number(port), "--user", live.user, "--password", live.password, "--database",
                             live.database, "--site", station.web.host("/")});
    };
    ASSERT_EQ(setRow(1, deadPort).exitCode, 0);
    ASSERT_EQ(setRow(2, frozen.port()).exitCode, 0);
    ASSERT_EQ(setRow(3, live.port).exitCode, 0);

    // Making the dead row current forces the run to move past rows 1 and 2 before it can connect.
    const ToolStation::Run use = station.tool({"servers", "use", "--id", "1"});
    ASSERT_EQ(use.exitCode, 0) << qPrintable(use.err);
    EXPECT_EQ(use.out, QStringList{"server 1 made current"});

    station.writeReadings("readings.txt", 12);
    const ToolStation::Run run = station.tool(station.runArgs(
        {"--new-patient", "Пациент Узлов", "--birth", "05.03.1980", "--sex", "1", "--company", "1", "--kind", "1"}));
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);

    const ToolStation::Run listed = station.tool({"servers", "list"});
    ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    // The listing has one header line plus one line per row.
    ASSERT_EQ(listed.out.size(), 4) << qPrintable(listed.out.join('\n'));
    EXPECT_EQ(listed.out[0], "current: 3");
    // A row that does not answer shows " answers=no (" followed by a reason, and row 1 no longer
    // carries the current marker.
    EXPECT_TRUE(listed.out[1].startsWith("1: ") && listed.out[1].contains(" answers=no ("))
        << qPrintable(listed.out[1]);
    EXPECT_FALSE(listed.out[1].contains(" current "));
    EXPECT_TRUE(listed.out[2].startsWith("2: ") && listed.out[2].contains(" answers=no ("))
        << qPrintable(listed.out[2]);
    EXPECT_TRUE(listed.out[3].startsWith("3: ") && listed.out[3].endsWith(" current answers=yes"))
        << qPrintable(listed.out[3]);

    // An unknown id is not a usage error, so the exit code is 1 rather than 2.
    const ToolStation::Run missing = station.tool({"servers", "use", "--id", "7"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("no server number 7")) << qPrintable(missing.err);
}

} // namespace
