/*
 * Wraps the real processes a station depends on. CentralProcess starts a server through
 * scripts/central, then reads its port from client.ini and its full command line from /proc. That
 * command line lets restart launch the same server on the kept data after crash has killed it.
 * WebHostProcess runs a Python status server, and the remaining functions drive zentor-cli and the
 * separate reliability_tool. Each failed setup step throws std::runtime_error with what the
 * process printed.
 */
#include "OutsideWorld.h"

#include "common/DbConnection.h"
#include "common/DbError.h"
#include "common/IniDocument.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>
#include <csignal>
#include <stdexcept>

namespace {

// Waits up to 300 s. A timeout, a crash or a non-zero exit all throw with the program, its
// arguments and its stderr, and otherwise stdout is returned.
QString runOrThrow(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            (program + " " + args.join(' ') + ": " + process.readAllStandardError()).toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString readText(const QString& path)
{
    QFile file(path);
    // Returns an empty string when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

CentralProcess::CentralProcess()
{
    runOrThrow(QStringLiteral(ZENTOR_SOURCE_DIR "/scripts/central"),
               {QStringLiteral("start"), QStringLiteral("--dir"), m_dir.path(), QStringLiteral("--tests")});
    // The port is read from the [client] section of client.ini and is 0 when absent.
    m_port = IniDocument::load(clientIni()).readInteger(QStringLiteral("client"), QStringLiteral("port"), 0);
    const QString pid = readText(m_dir.filePath(QStringLiteral("mariadbd.pid")));
    QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        throw std::runtime_error("the central server's command line is unreadable");
    // /proc cmdline separates arguments with NUL bytes and ends with one. Empty parts are skipped,
    // so the first kept entry is the program.
    for (const QByteArray& part : cmdline.readAll().split('\0'))
        if (!part.isEmpty())
            m_command << QString::fromLocal8Bit(part);
}

CentralProcess::~CentralProcess()
{
    QProcess::execute(QStringLiteral(ZENTOR_SOURCE_DIR "/scripts/central"),
                      {QStringLiteral("stop"), QStringLiteral("--dir"), m_dir.path()});
}

void CentralProcess::crash()
{
    // An unreadable pid file gives 0, which the check below turns into an exception, just as a
    // failed kill does.
    const qint64 pid = readText(m_dir.filePath(QStringLiteral("mariadbd.pid"))).toLongLong();
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0)
        throw std::runtime_error("the central server could not be killed");
    // Signal 0 only probes whether the process still exists, so crash returns only once the server
    // is really gone.
    while (::kill(pid_t(pid), 0) == 0)
        QThread::msleep(20);
}

void CentralProcess::restart()
{
    // The detached start returns at once, so readiness is found by trying to connect below.
    QProcess::startDetached(m_command.first(), m_command.mid(1));
    const IniDocument ini = IniDocument::load(clientIni());
    db::RemoteParams params;
    params.host = QStringLiteral("127.0.0.1");
    params.port = m_port;
    params.user = ini.readString(QStringLiteral("client"), QStringLiteral("user"), QString());
    params.password = ini.readString(QStringLiteral("client"), QStringLiteral("password"), QString());
    // Connections are tried every 100 ms for up to three minutes. A db::Error means the server is
    // not answering yet.
    const QDeadlineTimer deadline(std::chrono::minutes(3));
    while (!deadline.hasExpired()) {
        try {
            auto probe = db::Connection::remote(params);
            probe->connect();
            return;
        } catch (const db::Error&) {
            QThread::msleep(100);
        }
    }
    throw std::runtime_error("the central server did not come back");
}

WebHostProcess::WebHostProcess()
{
    m_process.start(
        QStringLiteral("python3"),
        {QStringLiteral(ZENTOR_SOURCE_DIR "/tests/support/http_status_server.py"), QStringLiteral("/=200")});
    // The helper prints its port on its first line, and a missing or non-numeric line gives 0 and
    // throws.
    m_port = m_process.firstLine().toInt();
    if (m_port == 0)
        throw std::runtime_error("the web host did not start");
}

WebHostProcess::~WebHostProcess()
{
    m_process.kill();
    // The host is killed and then waited for, so no child outlives the test object.
    m_process.waitForFinished();
}

QString cliPath() { return QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"); }

CliResult runCli(const QString& folder, const QStringList& args)
{
    QProcess process;
    process.start(cliPath(), QStringList{QStringLiteral("--folder"), folder} + args);
    CliResult result;
    // After 600 s without finishing, the result keeps code -1 and empty outputs. A crashed tool
    // also reports -1.
    if (!process.waitForFinished(600'000))
        return result;
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void pointStation(const QString& folder, const QString& host, int port, const QString& user, const QString& password,
                  const QString& database, const QString& site)
{
    const CliResult set =
        runCli(folder,
               {"servers", "set", "--id", "1", "--host", host, "--port", QString::number(port), "--user", user,
                "--password", password, "--database", database, "--site", site, "--current"});
    // The tool's stderr goes into the exception so a failed setup says why.
    if (set.code != 0)
        throw std::runtime_error(("servers set: " + set.err).toStdString());
}

QStringList primaryRunArgs(const QString& folder, const QString& company)
{
    const QString readings = folder + QStringLiteral("/readings.txt");
    QFile file(readings);
    // The file is truncated, so repeated calls on one folder always leave exactly these five rows
    // of 14 readings.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the readings");
    file.write("10 12 9 14 11 8 13 10 12 9 14 11 8 13\n"
               "11 12 10 14 11 9 13 10 12 9 15 11 8 12\n"
               "10 13 9 14 12 8 13 11 12 9 14 10 8 13\n"
               "12 12 9 13 11 8 14 10 12 10 14 11 9 13\n"
               "10 12 9 14 11 8 13 10 11 9 14 11 8 13\n");
    return {"run",     "--login",    "demo",  "--password", "demo",       "--new-patient", "Пациент опыта сбоев",
            "--birth", "01.02.1975", "--sex", "0",          "--readings", readings,        "--organs",
            "0,0,0,0", "--company",  company, "--kind",     "1"};
}

QJsonObject folderState(const QString& folder)
{
    const QString out =
        runOrThrow(QStringLiteral(ZENTOR_BUILD_DIR "/tests/reliability_tool"), {QStringLiteral("state"), folder});
    // Only the last stdout line is parsed as JSON; anything printed before it is ignored.
    return QJsonDocument::fromJson(out.trimmed().split(QLatin1Char('\n')).last().toUtf8()).object();
}

bool tablesSound(const QJsonObject& state, QString* report)
{
    const QJsonObject tables = state.value(QStringLiteral("tables")).toObject();
    QStringList bad;
    for (auto it = tables.begin(); it != tables.end(); ++it)
        if (it.value().toString() != QLatin1String("OK"))
            bad << it.key() + QLatin1Char('=') + it.value().toString();
    *report = bad.join(QLatin1Char(' '));
    // An empty tables object counts as unsound. report lists each failing table as name=status,
    // separated by spaces.
    return !tables.isEmpty() && bad.isEmpty();
}
