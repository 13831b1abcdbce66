/*
 * Picks the central server the updater fetches packages from. It tries the server list's current
 * row before the others and makes the first row that works current.
 */
#include "updater/ServerSelector.h"

#include "common/ServerChoice.h"
#include "common/WebCheck.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

#include <algorithm>

ServerSelector::ServerSelector(db::Connection& local, const UpdaterTexts& texts, UpdaterView& view, QString serverCa,
                               db::Timeouts timeouts)
    : m_local(local), m_texts(texts), m_view(view), m_serverCa(std::move(serverCa)), m_timeouts(timeouts)
{
}

bool ServerSelector::works(const ServerRow& server) const
{
    // A server whose site does not answer is skipped without opening a database connection. Any
    // db::Error while connecting, opening or querying also counts as not working.
    if (!checkSiteReachable(server.siteHost))
        return false;
    try {
        auto central = db::Connection::remote(server.params);
        central->setServerCa(m_serverCa);
        central->setTimeouts(m_timeouts);
        ServerChoice::open(*central);
        central->query(QStringLiteral("call station_active_operators()"));
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

std::optional<ServerRow> ServerSelector::select()
{
    m_view.showStatus(m_texts.status(UpdaterStatus::SelectingServer));
    ServerList list(m_local);
    std::vector<ServerRow> order = list.rows();
    if (order.empty())
        return std::nullopt;
    const std::optional<int> current = list.currentId();
    // stable_partition moves the current row to the front and keeps the others in list order. With
    // rows 3, 1, 2 and current 2, the order tried is 2, 3, 1. Without a current id no row moves.
    std::stable_partition(order.begin(), order.end(), [&](const ServerRow& row) { return row.id == current; });
    for (const ServerRow& server : order) {
        if (works(server)) {
            if (server.id != current)
                list.makeCurrent(server.id);
            return server;
        }
    }
    // No server works: the first row tried is returned and the list's current row is left as it
    // was.
    return order.front();
}
