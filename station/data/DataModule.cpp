/*
 * Holds the station's local embedded connection and its central remote connection, together with
 * the session, the dialogs and the operator's credentials. The central connection starts from
 * built-in default parameters. lookupServer replaces them from the local server list when one
 * exists, and connectCentral then tries the list in order and makes whichever server answered
 * current. Operator routines receive the login and the enciphered password as their first two
 * arguments.
 */
#include "station/data/DataModule.h"

#include "common/Cipher.h"
#include "common/EmbeddedServer.h"
#include "common/ServerChoice.h"
#include "common/SqlText.h"
#include "common/StationSettings.h"
#include "station/data/ServerDefaults.h"

DataModule::DataModule(const QString& programFolder, Dialogs& dialogs)
    : m_session(programFolder), m_dialogs(&dialogs), m_local(db::Connection::local()),
      m_central(db::Connection::remote(server_defaults::params()))
{
}

void DataModule::openLocal()
{
    // The connection is dropped before the embedded server starts and reconnected afterwards, so
    // openLocal also works on a connection that is already open.
    m_local->disconnect();
    db::EmbeddedServer::start(m_session.folder());
    m_local->connect();
}

void DataModule::setCentralParams(const db::RemoteParams& params)
{
    m_central->setRemoteParams(params);
    m_servers.clear();
    // An empty list with number -1 marks parameters that did not come from the server list, so
    // connectCentral opens them directly.
    m_serverNumber = QStringLiteral("-1");
}

void DataModule::connectCentral()
{
    m_central->setTimeouts(StationSettings(m_session.folder()).centralTimeouts());
    if (m_servers.empty()) {
        ServerChoice::open(*m_central);
        return;
    }
    const ServerRow answered = ServerChoice(*m_central).connect(m_servers);
    // When the first server in the try order answered, it is already current. Otherwise the server
    // that answered is made current and the try order is read again.
    if (answered.id == m_servers.front().id)
        return;
    ServerList list(*m_local);
    list.makeCurrent(answered.id);
    m_servers = list.tryOrder();
    siteHost = answered.siteHost;
    m_serverNumber = QString::number(answered.id);
}

void DataModule::setOperatorCredentials(const QString& user, const QString& password)
{
    m_operatorLogin = user;
    // The password is kept only in enciphered form, and operatorCall passes that form to the
    // routines.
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
    // Without credentials the row becomes an empty result and no query is sent.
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
        // When set to throw, the caller gets the error; otherwise one three-line box is shown and
        // false is returned.
        if (m_reconnectThrows)
            throw;
        m_dialogs->error(m_session.u(Message::CentralUnreachable) + QStringLiteral("\r\n")
                         + m_session.u(Message::CentralUnreachableSecondLine) + QStringLiteral("\r\n")
                         + m_session.u(Message::CentralUnreachableThirdLine));
        return false;
    }
}

void DataModule::markOperatorOffline() { m_central->execute(operatorCall(QStringLiteral("station_logout"))); }

bool DataModule::hasServerList() const { return ServerList(*m_local).exists(); }

void DataModule::makeServerCurrent(int serverNumber) { ServerList(*m_local).makeCurrent(serverNumber); }

// Without a server list, the defaults apply and the number stays -1 from setCentralParams. With a
// list, the front of the try order supplies the parameters, the site host and the number.
QString DataModule::lookupServer()
{
    const ServerList list(*m_local);
    if (!list.exists()) {
        setCentralParams(server_defaults::params());
        siteHost = server_defaults::kSiteHost;
        return m_serverNumber;
    }
    m_servers = list.tryOrder();
    const ServerRow& current = m_servers.front();
    m_central->setRemoteParams(current.params);
    siteHost = current.siteHost;
    m_serverNumber = QString::number(current.id);
    return m_serverNumber;
}
