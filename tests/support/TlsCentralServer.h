#pragma once

#include "ChildProcess.h"
#include "common/DbConnection.h"

#include <QTemporaryDir>

class TestCertificates;

// A central server of its own for one test: mariadbd on a free loopback port with a data folder
// of its own, offering TLS with the given server certificate, and an administrator account for
// CentralDatabase. Stopped and removed with the object.
class TlsCentralServer {
public:
    explicit TlsCentralServer(const TestCertificates& certificates);
    ~TlsCentralServer();
    TlsCentralServer(const TlsCentralServer&) = delete;
    TlsCentralServer& operator=(const TlsCentralServer&) = delete;

    db::RemoteParams admin() const { return m_admin; }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Runs the command-line client on the server's socket as root.
    bool client(const QString& sql) const;

    QTemporaryDir m_dir;
    ChildProcess m_server;
    db::RemoteParams m_admin;
};
