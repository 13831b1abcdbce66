#pragma once

#include "common/DbConnection.h"
#include "common/ServerList.h"

#include <QString>
#include <optional>

class UpdaterTexts;
class UpdaterView;

// Chooses the central server the updater fetches from as the station chooses its own: the
// current row of the server list first, then the other rows in the order of their numbers. The
// first that works becomes current (ccub.nserv).
class ServerSelector {
public:
    // serverCa: the program folder's CA file for the central server (db::centralCaFile), or none.
    ServerSelector(db::Connection& local, const UpdaterTexts& texts, UpdaterView& view, QString serverCa = {},
                   db::Timeouts timeouts = {});
    // The row that works; when none does, the first row tried (its site check then tells the
    // user). No value when the list holds no usable row.
    std::optional<ServerRow> select();

    // True when the server's site answers and the server, ready for work, runs the operators'
    // query; with a CA file, over a link verified with it.
    bool works(const ServerRow& server) const;

private:
    db::Connection& m_local;
    const UpdaterTexts& m_texts;
    UpdaterView& m_view;
    QString m_serverCa;
    db::Timeouts m_timeouts;
};
