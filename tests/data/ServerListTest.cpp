/*
 * Tests the lookup of the central server in the local servlist table. storeServer writes a row
 * whose fields are each enciphered with cipher::encipherText and then quoted with sql::text. The
 * lookup follows the server ccub names as current, and makeServerCurrent moves it while keeping
 * the previous one in nser1. If the named row or the ccub row is absent, the lookup throws. If the
 * servlist table is absent, built-in parameters are used and the number is "-1".
 */
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/Cipher.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/data/ServerDefaults.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

void storeServer(DataModule& data, int id, const QString& host, const QString& port)
{
    // The value is enciphered first and quoted second; the password carries a quote and a
    // backslash, so both layers must reverse exactly for the read-back check.
    auto enc = [](const QString& plain) { return sql::text(cipher::encipherText(plain)); };
    data.local().execute(QStringLiteral("insert into servlist (id, name, par1, par2, par3, par4, host) values (")
                         + QString::number(id) + "," + enc(host) + "," + enc("user" + QString::number(id)) + ","
                         + enc("pw'\\" + QString::number(id)) + "," + enc(port) + "," + enc("db") + ","
                         + enc("site" + QString::number(id)) + ")");
}

TEST(ServerList, LookupFollowsCcubAndTheSettingsPreference)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    storeServer(data, 1, "central-one", "3306");
    storeServer(data, 2, "central-two", "3310");
    data.local().execute("flush tables");
    ASSERT_TRUE(data.hasServerList());

    EXPECT_EQ(data.lookupServer(), "1");
    EXPECT_EQ(data.centralParams().host, "central-one");
    // The stored "pw'\\1" must come back unchanged after deciphering.
    EXPECT_EQ(data.centralParams().password, "pw'\\1");
    EXPECT_EQ(data.siteHost, "site1");

    data.makeServerCurrent(2);
    EXPECT_EQ(data.lookupServer(), "2");
    EXPECT_EQ(data.centralParams().port, 3310);
    db::Result ccub = data.local().query("select * from ccub");
    ASSERT_TRUE(ccub.next());
    // After making server 2 current, nser1 still holds 1, the server that was current before.
    EXPECT_EQ(ccub.toInt("nser1"), 1);
}

TEST(ServerList, MissingRowEndsTheLookupWithAnError)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    storeServer(data, 1, "central-one", "3306");
    data.makeServerCurrent(9);
    // ccub names server 9, which has no servlist row, so the lookup throws; with the ccub row
    // deleted it throws as well.
    EXPECT_THROW(data.lookupServer(), db::Error);
    data.local().execute("delete from ccub");
    EXPECT_THROW(data.lookupServer(), db::Error);
}

TEST(ServerList, WithoutTheTableTheBuiltInServerIsUsed)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    data.local().execute("drop table servlist");
    // Without servlist the lookup reports "-1" and fills the parameters from the built-in values
    // checked below, with the site host taken from server_defaults::kSiteHost.
    EXPECT_EQ(data.lookupServer(), "-1");
    EXPECT_EQ(data.centralParams().user, "firlgpbxjh1");
    EXPECT_EQ(data.centralParams().password, "mowlutekazpinrocvegh");
    EXPECT_EQ(data.centralParams().database, "gufkpf0");
    EXPECT_EQ(data.centralParams().port, 3306);
    EXPECT_EQ(data.siteHost, server_defaults::kSiteHost);
}

} // namespace
