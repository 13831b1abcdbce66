/*
 * Runs a throwaway MariaDB server for one test. mariadb-install-db fills a data folder inside the
 * object's temporary folder. mariadbd is then started on a kernel-chosen loopback port, with the
 * given CA, certificate and key for TLS. The constructor blocks until the server answers over its
 * Unix socket, then creates the TCP administrator that admin() returns, and any failed step throws
 * std::runtime_error. The command-line client reaches the server only through the socket as root,
 * so it works before any TCP account exists.
 */
#include "TlsCentralServer.h"

#include "TestCertificates.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Binding with sin_port left zero by the value-initialised address lets the kernel pick a free
// loopback port. getsockname reads that port back, and the socket is closed so mariadbd can bind
// the number itself.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

// mariadbd refuses to run as root unless told to.
QStringList asUser() { return ::getuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList(); }
} // namespace

TlsCentralServer::TlsCentralServer(const TestCertificates& certificates)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no folder for the central server");
    QDir().mkpath(path("data"));
    QDir().mkpath(path("tmp"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("mariadb-install-db"),
                  QStringList{QStringLiteral("--no-defaults")} + asUser()
                      + QStringList{QStringLiteral("--datadir=") + path("data"),
                                    QStringLiteral("--tmpdir=") + path("tmp"),
                                    QStringLiteral("--auth-root-authentication-method=normal"),
                                    QStringLiteral("--skip-test-db"), QStringLiteral("--force")});
    // Fails on a two-minute timeout or a non-zero exit; the merged output goes into the exception
    // to show why.
    if (!install.waitForFinished(120000) || install.exitCode() != 0)
        throw std::runtime_error("mariadb-install-db failed: " + install.readAll().toStdString());

    m_admin.host = QStringLiteral("127.0.0.1");
    m_admin.port = freeLoopbackPort();
    m_admin.user = QStringLiteral("zentor_admin");
    m_admin.password = QStringLiteral("tls-admin");
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // All server output goes to server.log, which the start-up failure message points to.
    m_server.setStandardOutputFile(path("server.log"));
    m_server.start(
        QStringLiteral("mariadbd"),
        QStringList{QStringLiteral("--no-defaults")} + asUser()
            + QStringList{
                QStringLiteral("--datadir=") + path("data"), QStringLiteral("--tmpdir=") + path("tmp"),
                QStringLiteral("--socket=") + path("mysqld.sock"), QStringLiteral("--pid-file=") + path("mariadbd.pid"),
                QStringLiteral("--port=") + QString::number(m_admin.port), QStringLiteral("--bind-address=127.0.0.1"),
                QStringLiteral("--skip-name-resolve"), QStringLiteral("--character-set-server=utf8mb4"),
                QStringLiteral("--collation-server=utf8mb4_general_ci"),
                QStringLiteral("--innodb-buffer-pool-size=16M"), QStringLiteral("--ssl-ca=") + certificates.caFile(),
                QStringLiteral("--ssl-cert=") + certificates.certFile(),
                QStringLiteral("--ssl-key=") + certificates.keyFile()});
    if (!m_server.waitForStarted(10000))
        throw std::runtime_error("cannot start mariadbd");
    // As long as the server is still starting: a busy machine can make its first start slow.
    const QDeadlineTimer deadline(std::chrono::minutes(3));
    bool up = false;
    // Polls every 200 ms and stops early once mariadbd has exited, so a crashed start fails at
    // once instead of after three minutes.
    while (!up && m_server.state() == QProcess::Running && !deadline.hasExpired()) {
        up = client(QStringLiteral("select 1"));
        if (!up)
            QThread::msleep(200);
    }
    if (!up)
        throw std::runtime_error("the central server did not come up; see " + path("server.log").toStdString());
    if (!client(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'; "
                               "GRANT ALL PRIVILEGES ON *.* TO '%1'@'127.0.0.1' WITH GRANT OPTION;")
                    .arg(m_admin.user, m_admin.password)))
        throw std::runtime_error("cannot create the administrator of the central server");
}

TlsCentralServer::~TlsCentralServer()
{
    m_server.terminate();
    // Gives the server 20 seconds to shut down on SIGTERM, then kills it and waits up to 5 seconds
    // more.
    if (!m_server.waitForFinished(20000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool TlsCentralServer::client(const QString& sql) const
{
    QProcess mariadb;
    mariadb.start(QStringLiteral("mariadb"),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
                   QStringLiteral("--socket=") + path("mysqld.sock"), QStringLiteral("-uroot"), QStringLiteral("-e"),
                   sql});
    // True only if the client finished within 20 seconds, exited normally and returned 0; a failed
    // statement, a refused connection and a timeout all give false.
    return mariadb.waitForFinished(20000) && mariadb.exitStatus() == QProcess::NormalExit && mariadb.exitCode() == 0;
}
