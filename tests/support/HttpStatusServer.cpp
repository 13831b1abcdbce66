/*
 * Runs the Python web host with the routes as its arguments and takes the port that it prints
 * first; stop ends it with SIGTERM, then with SIGKILL.
 */
#include "HttpStatusServer.h"

#include <gtest/gtest.h>

HttpStatusServer::HttpStatusServer(const QStringList& routes, const QString& logPath)
{
    QStringList arguments{QStringLiteral(ZENTOR_SOURCE_DIR "/tests/support/http_status_server.py")};
    if (!logPath.isEmpty())
        arguments << QStringLiteral("--log") << logPath;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"), arguments + routes);
    // A helper that ends or hangs before printing gives an empty line, which reads as port 0 and
    // fails the test.
    m_port = m_process.firstLine().toInt();
    if (m_port == 0)
        ADD_FAILURE() << "the web host fixture gave no port";
}

HttpStatusServer::~HttpStatusServer() { stop(); }

QString HttpStatusServer::host(const QString& path) const
{
    return QStringLiteral("127.0.0.1:%1%2").arg(m_port).arg(path);
}

void HttpStatusServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // SIGKILL follows only when ten seconds after SIGTERM were not enough.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}
