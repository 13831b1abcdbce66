/*
 * Tests how the updater picks a server row. Each case stores rows in a local database on a
 * temporary folder, each pointing at a central database and a web host that are either reachable
 * or not. It then runs ServerSelector and checks the chosen row, the status shown and the nserv
 * column of ccub. A second test checks that a CA file limits which TLS servers count as working.
 * The last checks that stored row fields read back intact through ServerList.
 */
#include "CentralServer.h"
#include "TestCertificates.h"
#include "TestFolder.h"
#include "TlsCentralServer.h"
#include "UpdaterFixtures.h"

#include "updater/ServerSelector.h"
#include "updater/UpdaterTexts.h"

#include <gtest/gtest.h>

namespace {

// The updater takes the current row when it works, else the other rows in the order of their
// numbers; the row that works becomes current, and when none does the current row stays.
TEST(ServerSelection, CurrentRowFirstThenTheOthersInOrder)
{
    TestFolder folder;
    auto local = openLocal(folder.path());
    CentralDatabase central;
    WebHost web;
    // This keeps the working connection but names a missing database, so only the database step
    // fails.
    db::RemoteParams noDatabase = central.params();
    noDatabase.database = "no_such_database";
    folder.write("base/lang.ini", languageFile(14));
    // The only status the view should record is "t14", taken from the language file written here.
    const UpdaterTexts texts = UpdaterTexts::load(folder.path(), "ru");

    struct Server {
        bool siteUp;
        bool databaseUp;
    };
    struct Case {
        const char* what;
        int current;
        std::vector<Server> servers; // rows 0, 1, 2
        int chosen;
    };
    // A row works only when both its site and its database are up.
    const Server works{true, true}, siteDown{false, true}, databaseDown{true, false};
    // Current 5 names no stored row, so the search starts at row 0.
    const std::vector<Case> cases = {
        {"the current row works", 1, {works, works, works}, 1},
        {"the current row's database is down", 1, {works, databaseDown, works}, 0},
        {"only the last row works", 0, {siteDown, databaseDown, works}, 2},
        {"no row is current", 5, {works, works, works}, 0},
        {"none works: the current row stays", 2, {databaseDown, siteDown, databaseDown}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ids run 0, 1, 2, so a row's id equals its position in servers.
        int id = 0;
        for (const Server& s : c.servers) {
            storeServer(*local,
                        ServerEntry{id++,
                                    s.databaseUp ? central.params() : noDatabase,
                                    s.siteUp ? web.up() : web.down(),
                                    {},
                                    {},
                                    {},
                                    {}});
        }
        // nserv in ccub holds the current row's id.
        local->execute("update ccub set nserv=" + QString::number(c.current));
        RecordingView view;
        const std::optional<ServerRow> chosen = ServerSelector(*local, texts, view).select();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->id, c.chosen);
        EXPECT_EQ(view.statuses, QStringList({"t14"}));
        // After selection nserv holds the chosen row, and it stays unchanged when no row works.
        db::Result ccub = local->query("select nserv from ccub");
        ASSERT_TRUE(ccub.next());
        EXPECT_EQ(ccub.toInt("nserv"), c.chosen);
    }
}

// With the folder's CA file a server counts as working only over a link that CA vouches for: a
// server with another certificate is passed over, as a server in the way of the real one would be.
TEST(ServerSelection, AServerWorksOnlyWhenTheFoldersCaVouchesForIt)
{
    TestFolder folder;
    auto local = openLocal(folder.path());
    const TestCertificates vendor;
    const TestCertificates stranger;
    TlsCentralServer tlsServer(vendor);
    CentralDatabase onTls(tlsServer.admin(), false);
    WebHost web;
    folder.write("base/lang.ini", languageFile(14));
    const UpdaterTexts texts = UpdaterTexts::load(folder.path(), "ru");
    storeServer(*local, ServerEntry{1, onTls.params(), web.up(), {}, {}, {}, {}});
    const ServerRow server = ServerList(*local).rows().at(0);
    struct Case {
        const char* what;
        QString ca;
        bool works;
    };
    // A stranger's CA rejects the vendor-signed server, while an empty CA path leaves the server
    // counted as working.
    for (const Case& c : {Case{"the vendor's CA", vendor.caFile(), true}, Case{"another CA", stranger.caFile(), false},
                          Case{"no CA file", QString(), true}}) {
        SCOPED_TRACE(c.what);
        RecordingView view;
        EXPECT_EQ(ServerSelector(*local, texts, view, c.ca).works(server), c.works);
    }
}

TEST(ServerSelection, RowsAreDeciphered)
{
    TestFolder folder;
    auto local = openLocal(folder.path());
    // The passwords hold a quote, a backslash and a Cyrillic letter, and the FTP host carries its
    // own port. All of these must survive storing and reading back unchanged.
    const ServerEntry entry{1,
                            db::RemoteParams{"central.example", 3310, "usr", "p'w\\Ж", "base"},
                            "site.example",
                            "ftp.example:2121",
                            "ftpuser",
                            "ftp'pw",
                            "/diag/update"};
    storeServer(*local, entry);
    const std::vector<ServerRow> rows = ServerList(*local).rows();
    ASSERT_EQ(rows.size(), 1u);
    const ServerRow& row = rows.front();
    EXPECT_EQ(row.id, 1);
    EXPECT_EQ(row.params.host, "central.example");
    EXPECT_EQ(row.params.port, 3310);
    EXPECT_EQ(row.params.password, "p'w\\Ж");
    EXPECT_EQ(row.params.database, "base");
    EXPECT_EQ(row.siteHost, "site.example");
    EXPECT_EQ(row.ftpHost, "ftp.example:2121");
    EXPECT_EQ(row.ftpUser, "ftpuser");
    EXPECT_EQ(row.ftpPassword, "ftp'pw");
    EXPECT_EQ(row.packageFolder, "/diag/update");
}

} // namespace
