#pragma once

#include "common/DbConnection.h"
#include "common/ServerList.h"

#include <vector>

// Connects the central connection to the first server of an order that answers and is ready
// for work. A Galera node that is not synced or not in the primary component refuses most
// statements (error 1047), so it is passed over like a dead server; a server without wsrep is
// always ready.
class ServerChoice {
public:
    explicit ServerChoice(db::Connection& central) : m_central(central) {}

    // The row that answered; the connection stays connected to it. When none answers, throws
    // db::Error 2003 naming each server and why, and leaves the connection's parameters on the
    // first row.
    ServerRow connect(const std::vector<ServerRow>& order);

    // Connects to the connection's own parameters and checks that the server is ready;
    // throws db::Error, disconnected, when it is not.
    static void open(db::Connection& connection);
    // Throws db::Error 1047 when the connected server is a cluster node not ready for work.
    static void checkReady(db::Connection& connection);

private:
    db::Connection& m_central;
};
