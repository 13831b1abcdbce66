#pragma once

#include "common/DbConnection.h"

#include <QString>

class UpdaterTexts;
class UpdaterView;

// One row of the server list, deciphered.
struct ServerRow {
    db::RemoteParams database;
    QString site; // address whose web server is checked
    QString ftpHost;
    QString ftpUser;
    QString ftpPassword;
    QString packageFolder;

    // The row of servlist with this id; false when there is none.
    static bool read(db::Connection& local, int id, ServerRow* row);
};

// SelectServer: of the two central servers (servlist ids 0 and 1) the one that answers, server 1
// preferred; the choice is stored in ccub.nserv.
class ServerSelector {
public:
    // serverCa: the program folder's CA file for the central server (db::centralCaFile), or none.
    ServerSelector(db::Connection& local, const UpdaterTexts& texts, UpdaterView& view, QString serverCa = {});
    int select();

    // True when the server's site answers and the server runs the operators' query; with a CA
    // file, over a link verified with it.
    static bool works(const ServerRow& server, const QString& serverCa = {});

private:
    db::Connection& m_local;
    const UpdaterTexts& m_texts;
    UpdaterView& m_view;
    QString m_serverCa;
};
