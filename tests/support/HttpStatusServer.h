#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QStringList>

// The loopback web host of tests/support, answering each configured path ("/ok=200",
// "/moved=301>/ok") with its status. Started on a free port; stopped when destroyed.
class HttpStatusServer {
public:
    explicit HttpStatusServer(const QStringList& routes, const QString& logPath = QString());
    ~HttpStatusServer();
    HttpStatusServer(const HttpStatusServer&) = delete;
    HttpStatusServer& operator=(const HttpStatusServer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:<port><path>"
    QString host(const QString& path) const;
    void stop();

private:
    ChildProcess m_process;
    int m_port = 0;
};
