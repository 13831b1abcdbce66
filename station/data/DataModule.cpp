#include "station/data/DataModule.h"

#include "common/Cipher.h"
#include "common/EmbeddedServer.h"
#include "common/LocalTables.h"
#include "common/SqlText.h"
#include "station/data/ServerDefaults.h"

DataModule::DataModule(const QString& programFolder, Dialogs& dialogs)
    : m_session(programFolder), m_dialogs(&dialogs), m_local(db::Connection::local()),
      m_central(db::Connection::remote(server_defaults::params()))
{
}

void DataModule::openLocal()
{
    m_local->disconnect();
    db::EmbeddedServer::start(m_session.folder());
    m_local->connect();
}

void DataModule::connectCentral() { m_central->connect(); }

void DataModule::setOperatorCredentials(const QString& user, const QString& password)
{
    m_operatorLogin = user;
    m_operatorPassword = cipher::encipherText(password);
    m_hasOperator = true;
}

QString DataModule::operatorCall(const QString& routine, const QStringList& arguments) const
{
    QStringList values{sql::text(m_operatorLogin), sql::text(m_operatorPassword)};
    for (const QString& argument : arguments)
        values << sql::text(argument);
    return QStringLiteral("call ") + routine + QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

void DataModule::runOperatorQuery()
{
    m_operatorRow = m_hasOperator ? m_central->query(operatorCall(QStringLiteral("station_operator"))) : db::Result();
    m_operatorRow.first();
}

void DataModule::logOperatorIn(const QString& installation)
{
    m_operatorRow = m_central->query(operatorCall(QStringLiteral("station_login"), {installation}));
    m_operatorRow.first();
}

bool DataModule::reconnectCentral()
{
    try {
        connectCentral();
        runOperatorQuery();
        return true;
    } catch (const db::Error& e) {
        m_lastCentralError = e.message();
        m_dialogs->error(m_session.u(Message::CentralUnreachable) + QStringLiteral("\r\n")
                         + m_session.u(Message::CentralUnreachableSecondLine) + QStringLiteral("\r\n")
                         + m_session.u(Message::CentralUnreachableThirdLine));
        return false;
    }
}

void DataModule::markOperatorOffline() { m_central->execute(operatorCall(QStringLiteral("station_logout"))); }

bool DataModule::hasServerList() const { return local_tables::exists(*m_local, QStringLiteral("servlist")); }

void DataModule::makeServerCurrent(int serverNumber)
{
    m_local->execute(QStringLiteral("update ccub set nser1=nserv,nserv=") + sql::number(qint64(serverNumber)));
}

namespace {

QString missingServerMessage(const QString& number)
{
    const QString which = number.trimmed().isEmpty()
        ? QStringLiteral("The station has no current central server")
        : QStringLiteral("The server list has no server number %1, the current one").arg(number.trimmed());
    return which
        + QStringLiteral(". Set the central server with: zentor-cli servers set --id N --host H --port P --user U "
                         "--password PW --database DB --site HOST");
}

} // namespace

QString DataModule::lookupServer()
{
    if (!hasServerList()) {
        setCentralParams(server_defaults::params());
        siteHost = server_defaults::kSiteHost;
        return QStringLiteral("-1");
    }
    db::Result ccub = m_local->query(QStringLiteral("select * from ccub"));
    const QString number = ccub.next() ? ccub.text(QStringLiteral("nserv")) : QString();
    db::Result row = number.trimmed().isEmpty() ? db::Result()
                                                : m_local->query(QStringLiteral("select * from servlist where id=")
                                                                 + sql::number(number.trimmed().toLongLong()));
    if (!row.next())
        throw db::Error(missingServerMessage(number));
    auto field = [&row](const char* name) { return cipher::decipherText(row.text(QLatin1String(name))); };
    db::RemoteParams params;
    params.host = field("name");
    params.user = field("par1");
    params.password = field("par2");
    const QString portText = field("par3");
    params.database = field("par4");
    const QString host = field("host");
    bool ok = false;
    params.port = portText.trimmed().toInt(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("The port of central server %1 is not a number: '%2'").arg(number, portText));
    setCentralParams(params);
    siteHost = host;
    return number;
}
