#pragma once

#include "common/DbError.h"
#include "common/DbResult.h"

#include <QString>
#include <functional>
#include <memory>

struct st_mysql;

namespace db {

// Where a remote connection goes.
struct RemoteParams {
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString database;
};

// How long a remote connection waits, in seconds (0: without limit). A node that is frozen
// still accepts TCP and never answers, so only these get a station past it.
struct Timeouts {
    int connect = 30;
    int read = 0;
    int write = 0;
};

// One MySQL connection over the C API of the embedded server library: either the in-process
// local server (database `data` of the program folder) or a TCP client connection to a central
// server. Every statement is sent as UTF-8; every failure throws db::Error with the server's text.
class Connection {
public:
    static std::unique_ptr<Connection> local();
    static std::unique_ptr<Connection> remote(const RemoteParams& params);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setRemoteParams(const RemoteParams& params) { m_params = params; }
    // Taken at the next connect; a local connection has none.
    void setTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }
    // A remote connection is encrypted whenever the server offers TLS. With a CA file the server
    // must offer it and its certificate must be signed by a certificate of that file; empty: any
    // server is taken, encrypted when it can be.
    void setServerCa(const QString& caFile) { m_serverCa = caFile; }
    // True while connected over TLS.
    bool isEncrypted() const { return !m_cipher.isEmpty(); }
    const RemoteParams& remoteParams() const { return m_params; }
    bool isRemote() const { return m_remote; }

    // Disconnects first when connected, then connects and sets the session modes every
    // statement relies on (below). Throws db::Error when the server refuses.
    void connect();
    void disconnect();
    bool isConnected() const { return m_mysql != nullptr; }

    void execute(const QString& sql);
    Result query(const QString& sql);
    quint64 affectedRows() const { return m_affected; }
    quint64 lastInsertId() const;

private:
    explicit Connection(bool remote) : m_remote(remote) {}
    [[noreturn]] void fail();
    // "SET NAMES 'UTF8';" as the station sends it, then the session mode that makes the
    // doubled-quote literal rule of sql::text exact (no backslash escapes) in strict mode.
    void setSessionModes();
    void run(const QString& sql);
    void openRemote(st_mysql* handle);
    QString readCipher();
    // Local statements run on the statement thread (common/StatementThread.h), remote ones here.
    void perform(const std::function<void()>& work);
    void connectHere();
    void disconnectHere();
    void executeHere(const QString& sql);
    Result queryHere(const QString& sql);

    bool m_remote;
    RemoteParams m_params;
    Timeouts m_timeouts;
    QString m_serverCa;
    QString m_cipher;
    st_mysql* m_mysql = nullptr;
    quint64 m_affected = 0;
};

// The CA file that the station's central connections trust: base/central-ca.pem of the
// program folder when it exists, otherwise empty.
QString centralCaFile(const QString& programFolder);

} // namespace db
