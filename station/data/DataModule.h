#pragma once

#include "common/DbConnection.h"
#include "common/Dialogs.h"
#include "common/ServerList.h"
#include "station/data/Session.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The station's data module: owns the local connection to the embedded server, the central
// connection, the operator query and the run-wide values. Plain code: windows, the engine,
// the pages and the command-line tool all work through it.
class DataModule {
public:
    DataModule(const QString& programFolder, Dialogs& dialogs);

    Session& session() { return m_session; }
    const Session& session() const { return m_session; }
    QString path(const QString& relative) const { return m_session.path(relative); }
    Dialogs& dialogs() { return *m_dialogs; }
    void setDialogs(Dialogs& dialogs) { m_dialogs = &dialogs; }

    // Run-wide values.
    QString lang = QStringLiteral("ru");
    int usb = 0;
    int operatorId = 0;
    bool loggedIn = false;
    QString siteHost;
    QString keyboardLayout;

    // Local database: starts the embedded server on the first call, then (re)connects and
    // switches the connection to UTF-8. Throws db::Error.
    void openLocal();
    db::Connection& local() { return *m_local; }
    bool isLocalOpen() const { return m_local->isConnected(); }
    void closeLocal() { m_local->disconnect(); }

    // Central server.
    db::Connection& central() { return *m_central; }
    // One server to connect to, without the server list.
    void setCentralParams(const db::RemoteParams& params);
    const db::RemoteParams& centralParams() const { return m_central->remoteParams(); }
    // Connects and switches to UTF-8; throws db::Error (the login's own connect). After a
    // lookup of the server list it tries the current server, then the other rows in order,
    // each with the settings' short connect timeout; the row that answered becomes current.
    void connectCentral();
    // Reconnects, reruns the operator query; a failure is shown as U38/U39/U40 and swallowed.
    // Returns whether it worked, for callers that want to know.
    bool reconnectCentral();
    // While set, a failed reconnect throws its db::Error instead of showing the box (CentralRetry).
    bool reconnectThrows() const { return m_reconnectThrows; }
    void setReconnectThrows(bool throws) { m_reconnectThrows = throws; }
    // The database's message of the last failed reconnect.
    const QString& lastCentralError() const { return m_lastCentralError; }
    void closeCentral() { m_central->disconnect(); }
    // The operator's online mark cleared on the central server; throws db::Error.
    void markOperatorOffline();

    // The operator's login name and password: at login, and again after the operator has
    // stored new ones, so that later reconnects still find the operator. The central server
    // gives a station the operator's own row and messages only for these (the station_*
    // routines of assets/central/routines.sql); the password compares byte for byte there.
    void setOperatorCredentials(const QString& user, const QString& password);
    const QString& operatorLogin() const { return m_operatorLogin; }
    // A call of one of those routines with the operator's credentials and further text
    // arguments, quoted.
    QString operatorCall(const QString& routine, const QStringList& arguments = {}) const;
    // The login: the operator's row, marked online with the installation's description; empty
    // for a wrong login or password. Throws db::Error (also while the login name is paused
    // after repeated failures).
    void logOperatorIn(const QString& installation);
    // The operator query, rerun by every reconnect: the operator's row again.
    void runOperatorQuery();
    db::Result& operatorRow() { return m_operatorRow; }

    // The server list: makes a preferred server current ("nserv" of the settings), then looks
    // the current server up, sets the central parameters and the web host, and returns the
    // server number text ("-1" when the list does not exist and the built-in server is used).
    void makeServerCurrent(int serverNumber);
    QString lookupServer();
    bool hasServerList() const;
    // The number text of the server the central connection goes to: the looked-up one, or the
    // one that answered the last connect.
    const QString& serverNumber() const { return m_serverNumber; }

private:
    Session m_session;
    Dialogs* m_dialogs;
    std::unique_ptr<db::Connection> m_local;
    std::unique_ptr<db::Connection> m_central;
    // The servers a connect tries, in order; empty when the parameters were given directly.
    std::vector<ServerRow> m_servers;
    QString m_serverNumber = QStringLiteral("-1");
    QString m_operatorLogin;
    QString m_operatorPassword; // enciphered
    bool m_hasOperator = false;
    QString m_lastCentralError;
    bool m_reconnectThrows = false;
    db::Result m_operatorRow;
};

// The central connection for one piece of work: reconnected when the work starts (a failure
// is shown and swallowed, as reconnectCentral does) and closed when it ends, also when a
// statement failed, so that no work leaves it open behind it.
class CentralBracket {
public:
    explicit CentralBracket(DataModule& data) : m_data(data), m_connected(data.reconnectCentral()) {}
    ~CentralBracket() { m_data.closeCentral(); }
    CentralBracket(const CentralBracket&) = delete;
    CentralBracket& operator=(const CentralBracket&) = delete;

    bool connected() const { return m_connected; }

private:
    DataModule& m_data;
    bool m_connected;
};
