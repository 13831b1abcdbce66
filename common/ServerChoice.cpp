/*
 * Tries the servers of an order one by one on the shared central connection and keeps the first
 * one that both connects and passes the cluster readiness check. open connects and then runs
 * checkReady, disconnecting again when the check throws, so a refused node ends up like a dead
 * one. connect collects the text of each failure and, when every server fails, throws one error
 * that names them all.
 */
#include "common/ServerChoice.h"

#include <QStringList>

namespace {
// The server's code for a node that is not ready (ER_UNKNOWN_COM_ERROR).
constexpr unsigned kNotReady = 1047;
// The client's code for a server that cannot be reached (CR_CONN_HOST_ERROR), whatever each
// server of the list answered.
constexpr unsigned kNoServerAnswers = 2003;
} // namespace

void ServerChoice::checkReady(db::Connection& connection)
{
    db::Result wsrep = connection.query(QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'wsrep_on'"));
    // A server that does not report wsrep_on as ON, including one with no such variable, is not a
    // cluster node and counts as ready.
    if (!wsrep.next() || wsrep.text(QStringLiteral("Value")).compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0)
        return;
    db::Result status =
        connection.query(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN "
                                        "('wsrep_ready', 'wsrep_local_state_comment', 'wsrep_cluster_status')"));
    QString ready, state, cluster;
    while (status.next()) {
        const QString name = status.text(QStringLiteral("Variable_name")).toLower();
        const QString value = status.text(QStringLiteral("Value"));
        if (name == QLatin1String("wsrep_ready"))
            ready = value;
        else if (name == QLatin1String("wsrep_local_state_comment"))
            state = value;
        else
            cluster = value;
    }
    // All three must hold, and a variable missing from the status leaves its text empty, which
    // fails the check; a node whose state is Donor/Desynced, for example, is refused.
    if (ready.compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0 || state != QLatin1String("Synced")
        || cluster != QLatin1String("Primary"))
        throw db::Error(QStringLiteral("The cluster node is not ready (wsrep_ready %1, state %2, component %3)")
                            .arg(ready, state, cluster),
                        kNotReady);
}

void ServerChoice::open(db::Connection& connection)
{
    connection.connect();
    try {
        checkReady(connection);
    } catch (const db::Error&) {
        connection.disconnect();
        throw;
    }
}

ServerRow ServerChoice::connect(const std::vector<ServerRow>& order)
{
    QStringList failures;
    for (const ServerRow& server : order) {
        // Each try rewrites the shared connection's parameters, so after a success they stay on
        // the row that answered.
        m_central.setRemoteParams(server.params);
        try {
            open(m_central);
            return server;
        } catch (const db::Error& e) {
            failures << QStringLiteral("server %1 (%2:%3): %4")
                            .arg(server.id)
                            .arg(server.params.host)
                            .arg(server.params.port)
                            .arg(e.message());
        }
    }
    // After every server has failed, the parameters go back to the first row; an empty order
    // throws with an empty list of failures.
    if (!order.empty())
        m_central.setRemoteParams(order.front().params);
    throw db::Error(QStringLiteral("No central server answers: ") + failures.join(QStringLiteral("; ")),
                    kNoServerAnswers);
}
