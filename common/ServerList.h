#pragma once

#include "common/DbConnection.h"

#include <QString>
#include <optional>
#include <vector>

// One row of the server list, deciphered.
struct ServerRow {
    int id = -1;
    db::RemoteParams params;
    QString siteHost; // the web address whose answer shows the server's network is up
    // Where the updater fetches packages from.
    QString ftpHost;
    QString ftpUser;
    QString ftpPassword;
    QString packageFolder;
};

// The local server list: the central servers (`servlist`, enciphered) and the number of the
// current one (`ccub.nserv`, first row).
class ServerList {
public:
    explicit ServerList(db::Connection& local) : m_local(local) {}

    bool exists() const;
    // The previous current server becomes `nser1`.
    void makeCurrent(int id);
    // The current row; throws db::Error when ccub names no row of the list or the row's port
    // is not a number.
    ServerRow current() const;
    // The number of the current row as ccub holds it; no value when ccub holds none.
    std::optional<int> currentId() const;
    // The order in which a connect tries the servers: the current one, then the other rows in
    // the order of their numbers. Rows whose port is not a number are left out.
    std::vector<ServerRow> tryOrder() const;
    // Every row whose port is a number, in the order of their numbers.
    std::vector<ServerRow> rows() const;

    // The row a query of `servlist` stands on, deciphered; no value when its port is not a
    // number.
    static std::optional<ServerRow> row(const db::Result& result);

private:
    // `ccub.nserv` as stored, trimmed; empty when ccub has no row.
    QString currentText() const;

    db::Connection& m_local;
};
