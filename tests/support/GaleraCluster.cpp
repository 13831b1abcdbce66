/*
 * Drives the cluster command of scripts/central on one temporary folder. The constructor starts
 * the nodes and reads the client account from the cluster.ini that the script leaves there, and
 * the destructor stops them. Ports come from that same file and pids from each node's pid file, so
 * signals and status queries act on whatever the script last wrote. script keeps the merged output
 * of its latest run for output().
 */
#include "GaleraCluster.h"

#include "common/IniDocument.h"

#include <QFile>
#include <QProcess>
#include <csignal>

namespace {
// Bounds a hang only: a node's full state transfer on a busy machine takes a minute or more.
constexpr int kScriptTime = 15 * 60 * 1000;
} // namespace

GaleraCluster::GaleraCluster(int nodes) : m_nodes(nodes)
{
    // The rsync daemon of a state transfer, run by root, writes as nobody: it must reach the folder.
    QFile::setPermissions(m_dir.path(),
                          QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                              | QFile::ExeGroup);
    // The account is read even when starting failed; a missing key then gives an empty string.
    m_started = script({QStringLiteral("start"), QStringLiteral("--nodes"), QString::number(nodes)});
    const QString ini = m_dir.filePath(QStringLiteral("cluster.ini"));
    m_user = ini::readString(ini, QStringLiteral("client"), QStringLiteral("user"), QString());
    m_password = ini::readString(ini, QStringLiteral("client"), QStringLiteral("password"), QString());
    m_database = ini::readString(ini, QStringLiteral("client"), QStringLiteral("database"), QString());
}

GaleraCluster::~GaleraCluster() { script({QStringLiteral("stop")}); }

bool GaleraCluster::script(const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(ZENTOR_SOURCE_DIR "/scripts/central"),
                  QStringList{QStringLiteral("cluster")} + args + QStringList{QStringLiteral("--dir"), m_dir.path()});
    // A script still running past the bound counts as failed; whatever output it gave so far is
    // still kept.
    const bool finished = process.waitForFinished(kScriptTime);
    m_output = QString::fromUtf8(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int GaleraCluster::port(int node) const
{
    // Gives 0 when the file or the node's section has no port.
    return ini::readInteger(m_dir.filePath(QStringLiteral("cluster.ini")), QStringLiteral("node%1").arg(node),
                            QStringLiteral("port"), 0);
}

qint64 GaleraCluster::pid(int node) const
{
    QFile file(m_dir.filePath(QStringLiteral("node%1/mariadbd.pid").arg(node)));
    // Gives 0 when the pid file is missing, and kill, freeze and thaw then send nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

void GaleraCluster::kill(int node) const
{
    if (const qint64 server = pid(node))
        ::kill(pid_t(server), SIGKILL);
}

void GaleraCluster::freeze(int node) const
{
    if (const qint64 server = pid(node))
        ::kill(pid_t(server), SIGSTOP);
}

void GaleraCluster::thaw(int node) const
{
    if (const qint64 server = pid(node))
        ::kill(pid_t(server), SIGCONT);
}

bool GaleraCluster::rejoin(int node)
{
    return script({QStringLiteral("rejoin"), QStringLiteral("--node"), QString::number(node)});
}

QString GaleraCluster::status(int node, const QString& variable) const
{
    QProcess client;
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("-h127.0.0.1"),
                  QStringLiteral("-P%1").arg(port(node)), QStringLiteral("-u") + m_user,
                  QStringLiteral("--password=") + m_password, QStringLiteral("--connect-timeout=5"),
                  QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SHOW STATUS LIKE '%1'").arg(variable)});
    // A node that gives no answer within a minute, or a client that exits with an error, gives an
    // empty value.
    if (!client.waitForFinished(60000) || client.exitCode() != 0)
        return {};
    // With -N the row is the name, a tab and the value, so the part after the first tab is the
    // value: "wsrep_cluster_size\t3" gives "3".
    return QString::fromUtf8(client.readAllStandardOutput()).section(QLatin1Char('\t'), 1).trimmed();
}
