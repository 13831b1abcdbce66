#include "station/data/CentralRetry.h"
#include "StationServers.h"

#include <gtest/gtest.h>

namespace {

using CentralRetryTest = StationServers;

// Central work as the engine does it: its own reconnect, then a statement on the knowledge base.
int countSystems(DataModule& data)
{
    CentralBracket bracket(data);
    db::Result rows = data.central().query("select count(*) as n from s_fs");
    rows.next();
    return rows.toInt("n");
}

TEST_F(CentralRetryTest, ALostConnectionRunsTheWorkAgainAndOtherErrorsPassAtOnce)
{
    store(1, central->params());
    ASSERT_EQ(data.lookupServer(), "1");

    int attempts = 0;
    CentralRetry(data).run([&] {
        ++attempts;
        if (attempts == 1) {
            CentralBracket bracket(data);
            db::Result own = data.central().query("select connection_id() as id");
            ASSERT_TRUE(own.next());
            central->admin().execute("KILL CONNECTION " + own.text("id"));
            data.central().query("select count(*) from s_fs");
        }
        EXPECT_GE(countSystems(data), 0);
    });
    EXPECT_EQ(attempts, 2);

    attempts = 0;
    EXPECT_THROW(CentralRetry(data).run([&] {
        ++attempts;
        CentralBracket bracket(data);
        data.central().query("select * from no_such_table");
    }),
                 db::Error);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(CentralRetryTest, WhenNoServerAnswersTheWorkEndsWithOneErrorAndNoBox)
{
    store(1, at(deadPort));
    store(2, at(silent.port()));
    ASSERT_EQ(data.lookupServer(), "1");

    int attempts = 0;
    try {
        CentralRetry(data).run([&] {
            ++attempts;
            countSystems(data);
        });
        FAIL() << "central work with no server answering";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith("No central server answers")) << qPrintable(e.message());
    }
    EXPECT_EQ(attempts, CentralRetry::kAttempts);
    EXPECT_TRUE(dialogs.shown().empty());

    // Outside a retry a failed reconnect tells the operator, as before.
    EXPECT_FALSE(data.reconnectCentral());
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// A window's central work: a statement cut off on its server runs again; a list that does not
// answer shows the operator its box at once and the work meets the closed connection.
TEST_F(CentralRetryTest, AWindowsWorkRunsAgainOnlyWhenCutOffOnAServer)
{
    store(1, central->params());
    ASSERT_EQ(data.lookupServer(), "1");
    int attempts = 0;
    CentralRetry(data).runConnected([&] {
        ++attempts;
        db::Result own = data.central().query("select connection_id() as id");
        ASSERT_TRUE(own.next());
        if (attempts == 1)
            central->admin().execute("KILL CONNECTION " + own.text("id"));
        data.central().query("select count(*) from s_fs");
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(data.central().isConnected());
    EXPECT_TRUE(dialogs.shown().empty());

    data.local().execute("delete from servlist");
    store(1, at(deadPort));
    ASSERT_EQ(data.lookupServer(), "1");
    attempts = 0;
    EXPECT_THROW(CentralRetry(data).runConnected([&] {
        ++attempts;
        data.central().query("select count(*) from s_fs");
    }),
                 db::Error);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

} // namespace
