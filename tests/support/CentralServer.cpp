/*
 * Gives each test a private central database on the suite's server and removes it afterwards.
 * Admin connection details come from an ini file whose path an environment variable can override,
 * and the constructor throws when that file is absent. Construction creates a uniquely named
 * database, loads the schema and optional demo data, then installs routines and a station account
 * from shipped scripts after substituting placeholders. Afterwards m_params holds the station
 * account's credentials and the new database name, while m_admin keeps the admin connection. The
 * destructor drops the account and the database and swallows db::Error.
 */
#include "CentralServer.h"

#include "common/IniDocument.h"
#include "common/SqlScript.h"

#include <QFile>
#include <QUuid>
#include <stdexcept>

namespace {
// The suite's server writes its address here; ZENTOR_TEST_CENTRAL points elsewhere if wanted.
QString configPath()
{
    // The default path is fixed at build time from ZENTOR_BUILD_DIR.
    return qEnvironmentVariable("ZENTOR_TEST_CENTRAL", QStringLiteral(ZENTOR_BUILD_DIR "/test-central/client.ini"));
}

db::RemoteParams configured()
{
    const IniDocument ini = IniDocument::load(configPath());
    db::RemoteParams p;
    p.host = ini.readString("client", "host", "127.0.0.1");
    p.port = ini.readInteger("client", "port", 3306);
    p.user = ini.readString("client", "user", "root");
    p.password = ini.readString("client", "password", "");
    return p;
}
} // namespace

bool CentralDatabase::available() { return QFile::exists(configPath()); }

namespace {
db::RemoteParams suiteServer()
{
    // Only the config file's existence is checked, not whether the server answers.
    if (!CentralDatabase::available())
        throw std::runtime_error("the central test server is not running (ZENTOR_TEST_CENTRAL)");
    return configured();
}
} // namespace

// The server is resolved before delegating, so a missing config throws before any connection is
// tried.
CentralDatabase::CentralDatabase(bool withDemo) : CentralDatabase(suiteServer(), withDemo) {}

CentralDatabase::CentralDatabase(const db::RemoteParams& admin, bool withDemo) : m_params(admin)
{
    // Id128 is 32 hex digits with no braces, so the name is "t_" plus 16 of them, 18 characters in
    // all.
    m_name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    m_admin = db::Connection::remote(m_params);
    m_admin->connect();
    m_admin->execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name));
    m_admin->execute(QStringLiteral("USE `%1`").arg(m_name));
    // From here on the parameters name the new database, which the scripts and the station account
    // rely on.
    m_params.database = m_name;
    m_admin->setRemoteParams(m_params);
    runFile(QStringLiteral(ZENTOR_SOURCE_DIR "/assets/central/schema.sql"));
    if (withDemo)
        runFile(QStringLiteral(ZENTOR_BUILD_DIR "/central/demo.sql"));
    createStationAccount();
}

namespace {
QString shippedScript(const QString& name)
{
    QFile file(QStringLiteral(ZENTOR_SOURCE_DIR "/assets/central/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read assets/central/" + name.toStdString());
    return QString::fromUtf8(file.readAll());
}
} // namespace

void CentralDatabase::installRoutines()
{
    // {{database}} is replaced with the generated name before the script is split, and the
    // statements run in file order.
    for (const QString& statement : sqlscript::split(
             shippedScript(QStringLiteral("routines.sql")).replace(QStringLiteral("{{database}}"), m_name)))
        m_admin->execute(statement);
}

// The account is named after the database, so that parallel tests never share one; the
// server's own address is the only host it may come from. It runs the routines, so they come
// first.
void CentralDatabase::createStationAccount()
{
    installRoutines();
    // With an 18-character database name, the user name is 19 characters.
    m_params.user = QStringLiteral("s") + m_name;
    m_params.password = QUuid::createUuid().toString(QUuid::Id128);
    QString grants = shippedScript(QStringLiteral("grants.sql"));
    // The account is quoted as 'user'@'host', where host is the suite server's address from the
    // config.
    grants.replace(QStringLiteral("{{database}}"), m_name)
        .replace(QStringLiteral("{{account}}"), QStringLiteral("'%1'@'%2'").arg(m_params.user, m_params.host))
        .replace(QStringLiteral("{{password}}"), QStringLiteral("'%1'").arg(m_params.password));
    for (const QString& statement : sqlscript::split(grants))
        m_admin->execute(statement);
}

CentralDatabase::~CentralDatabase()
{
    try {
        // The admin connection may have dropped during the test, so it is reopened before cleanup.
        if (!m_admin->isConnected()) {
            m_admin->connect();
        }
        // IF EXISTS lets teardown succeed when the account or database is already gone.
        m_admin->execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(m_params.user, m_params.host));
        m_admin->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    } catch (const db::Error&) {
        // The server may already be gone at the end of a run; the database dies with it.
    }
}

void CentralDatabase::runFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // The whole file is read as UTF-8 and executed one split statement at a time.
    for (const QString& statement : sqlscript::split(QString::fromUtf8(file.readAll())))
        m_admin->execute(statement);
}
