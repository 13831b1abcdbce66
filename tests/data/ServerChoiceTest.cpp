/*
 * Tests how the station picks a central server from its stored list. connectCentral starts with
 * the current server, tries the others in id order, and passes over dead and silent ones. It
 * records the one that answered in ccub, with nserv set to that server and nser1 to the one that
 * was current before. When no server answers, the error names each one tried and the stored choice
 * stays as it was. Further tests check ServerChoice::open under short timeouts and the central
 * timeouts read from the settings.
 */
#include "common/ServerChoice.h"
#include "StationServers.h"
#include "common/IniDocument.h"
#include "common/StationSettings.h"

#include <gtest/gtest.h>

namespace {

TEST_F(StationServers, PassesOverDeadAndSilentServersAndKeepsTheOneThatAnswered)
{
    store(1, at(deadPort));
    store(2, at(silent.port()));
    store(3, central->params());
    // Before any connect, the lookup reports server 1, the one ccub names.
    ASSERT_EQ(data.lookupServer(), "1");

    data.connectCentral();
    EXPECT_EQ(data.serverNumber(), "3");
    EXPECT_EQ(data.centralParams().port, central->params().port);
    EXPECT_EQ(data.siteHost, "site3");
    // nserv moves to 3, the server that answered, and nser1 keeps 1, the previous choice.
    EXPECT_EQ(ccub("nserv"), 3);
    EXPECT_EQ(ccub("nser1"), 1);
    db::Result one = data.central().query("select 1 as one");
    ASSERT_TRUE(one.next());
    EXPECT_EQ(one.toInt("one"), 1);

    // The next lookup and every reconnect start with the server that answered.
    EXPECT_EQ(data.lookupServer(), "3");
    EXPECT_TRUE(data.reconnectCentral());
    EXPECT_EQ(ccub("nserv"), 3);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(StationServers, TheCurrentServerIsTriedFirstAndTheOthersInOrder)
{
    store(1, central->params());
    store(2, at(deadPort));
    store(3, at(silent.port()));
    data.makeServerCurrent(3);
    // Order of tries: 3 (silent) first, then 1, which answers, so 2 is never reached and nser1
    // becomes 3.
    ASSERT_EQ(data.lookupServer(), "3");

    data.connectCentral();
    EXPECT_EQ(data.serverNumber(), "1");
    EXPECT_EQ(ccub("nserv"), 1);
    EXPECT_EQ(ccub("nser1"), 3);
}

TEST_F(StationServers, WhenNoServerAnswersTheErrorNamesEachAndNothingMoves)
{
    store(1, at(deadPort));
    store(2, at(silent.port()));
    ASSERT_EQ(data.lookupServer(), "1");

    try {
        data.connectCentral();
        FAIL() << "a connect with no server answering";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith("No central server answers")) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QString("server 1 (127.0.0.1:%1)").arg(deadPort))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QString("server 2 (127.0.0.1:%1)").arg(silent.port())))
            << qPrintable(e.message());
    }
    // Nothing moves on failure: the parameters stay on server 1's port, and nserv and serverNumber
    // stay 1.
    EXPECT_FALSE(data.central().isConnected());
    EXPECT_EQ(data.centralParams().port, deadPort);
    EXPECT_EQ(ccub("nserv"), 1);
    EXPECT_EQ(data.serverNumber(), "1");
}

TEST_F(StationServers, APlainServerIsReadyAndASilentOneIsLeftWithinItsTimeout)
{
    std::unique_ptr<db::Connection> live = db::Connection::remote(central->params());
    EXPECT_NO_THROW(ServerChoice::open(*live));
    EXPECT_TRUE(live->isConnected());

    std::unique_ptr<db::Connection> frozen = db::Connection::remote(at(silent.port()));
    // All three timeouts are set to 1, so open gives up on the silent server and throws instead of
    // waiting out the defaults.
    frozen->setTimeouts({1, 1, 1});
    EXPECT_THROW(ServerChoice::open(*frozen), db::Error);
    EXPECT_FALSE(frozen->isConnected());
}

TEST(CentralTimeouts, SettingsGiveShortConnectsAndBoundedStatements)
{
    TestFolder folder;
    const StationSettings settings(folder.path());
    const db::Timeouts defaults = settings.centralTimeouts();
    EXPECT_EQ(defaults.connect, 5);
    EXPECT_EQ(defaults.read, 30);
    EXPECT_EQ(defaults.write, 30);

    ini::writeInteger(settings.path(), "Options", "central_connect_timeout", 3);
    ini::writeInteger(settings.path(), "Options", "central_read_timeout", 45);
    // A write timeout of 0 is read back as the default 30.
    ini::writeInteger(settings.path(), "Options", "central_write_timeout", 0);
    const db::Timeouts set = settings.centralTimeouts();
    EXPECT_EQ(set.connect, 3);
    EXPECT_EQ(set.read, 45);
    EXPECT_EQ(set.write, 30);
}

} // namespace
