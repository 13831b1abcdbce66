#include "CentralServer.h"
#include "TestCertificates.h"
#include "TestFolder.h"
#include "TlsCentralServer.h"
#include "UpdaterFixtures.h"

#include "updater/ServerSelector.h"
#include "updater/UpdaterTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerSelection, PrefersServerOneAndStoresTheChoice)
{
    TestFolder folder;
    auto local = openLocal(folder.path());
    CentralDatabase central;
    WebHost web;
    db::RemoteParams noDatabase = central.params();
    noDatabase.database = "no_such_database";
    folder.write("base/lang.ini", languageFile(14));
    const UpdaterTexts texts = UpdaterTexts::load(folder.path(), "ru");

    struct Server {
        bool siteUp;
        bool databaseUp;
    };
    struct Case {
        const char* what;
        Server s0;
        Server s1;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"both work", {true, true}, {true, true}, 1},
        {"only server 0", {true, true}, {true, false}, 0},
        {"only server 1", {false, false}, {true, true}, 1},
        {"neither", {true, false}, {false, false}, 0},
        {"server 1's site down", {true, true}, {false, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int id = 0;
        for (const Server& s : {c.s0, c.s1}) {
            storeServer(*local,
                        ServerEntry{id++,
                                    s.databaseUp ? central.params() : noDatabase,
                                    s.siteUp ? web.up() : web.down(),
                                    {},
                                    {},
                                    {},
                                    {}});
        }
        local->execute("update ccub set nserv=5");
        RecordingView view;
        EXPECT_EQ(ServerSelector(*local, texts, view).select(), c.chosen);
        EXPECT_EQ(view.statuses, QStringList({"t14"}));
        db::Result ccub = local->query("select nserv from ccub");
        ASSERT_TRUE(ccub.next());
        EXPECT_EQ(ccub.toInt("nserv"), c.chosen);
    }
}

// With the folder's CA file, server 1 counts as working only over a link that CA vouches for: a
// server with another certificate is passed over, as a server in the way of the real one would be.
TEST(ServerSelection, ServerOneIsTakenOnlyWhenTheFoldersCaVouchesForIt)
{
    TestFolder folder;
    auto local = openLocal(folder.path());
    CentralDatabase plain;
    const TestCertificates vendor;
    const TestCertificates stranger;
    TlsCentralServer tlsServer(vendor);
    CentralDatabase onTls(tlsServer.admin(), false);
    WebHost web;
    folder.write("base/lang.ini", languageFile(14));
    const UpdaterTexts texts = UpdaterTexts::load(folder.path(), "ru");
    storeServer(*local, ServerEntry{0, plain.params(), web.up(), {}, {}, {}, {}});
    storeServer(*local, ServerEntry{1, onTls.params(), web.up(), {}, {}, {}, {}});
    struct Case {
        const char* what;
        QString ca;
        int chosen;
    };
    for (const Case& c : {Case{"the vendor's CA", vendor.caFile(), 1}, Case{"another CA", stranger.caFile(), 0},
                          Case{"no CA file", QString(), 1}}) {
        SCOPED_TRACE(c.what);
        RecordingView view;
        EXPECT_EQ(ServerSelector(*local, texts, view, c.ca).select(), c.chosen);
    }
}

TEST(ServerSelection, RowsAreDeciphered)
{
    TestFolder folder;
    auto local = openLocal(folder.path());
    const ServerEntry entry{1,
                            db::RemoteParams{"central.example", 3310, "usr", "p'w\\Ж", "base"},
                            "site.example",
                            "ftp.example:2121",
                            "ftpuser",
                            "ftp'pw",
                            "/diag/update"};
    storeServer(*local, entry);
    ServerRow row;
    ASSERT_TRUE(ServerRow::read(*local, 1, &row));
    EXPECT_EQ(row.database.host, "central.example");
    EXPECT_EQ(row.database.port, 3310);
    EXPECT_EQ(row.database.password, "p'w\\Ж");
    EXPECT_EQ(row.database.database, "base");
    EXPECT_EQ(row.site, "site.example");
    EXPECT_EQ(row.ftpHost, "ftp.example:2121");
    EXPECT_EQ(row.ftpUser, "ftpuser");
    EXPECT_EQ(row.ftpPassword, "ftp'pw");
    EXPECT_EQ(row.packageFolder, "/diag/update");
    EXPECT_FALSE(ServerRow::read(*local, 0, &row));
}

} // namespace
