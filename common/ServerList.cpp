/*
 * Reads and updates the station's local list of central servers, whose fields are stored
 * enciphered, together with the current-server number kept in ccub. row deciphers one result row
 * into a ServerRow and rejects it when its port is not a number. rows, current and tryOrder build
 * on row. current throws db::Error when the current number names no usable row, and tryOrder
 * throws through it.
 */
#include "common/ServerList.h"

#include "common/Cipher.h"
#include "common/LocalTables.h"
#include "common/SqlText.h"

namespace {

// An empty number means ccub had no row or a blank nserv; both messages end with the command that
// sets a central server.
QString missingServerMessage(const QString& number)
{
    const QString which = number.isEmpty()
        ? QStringLiteral("The station has no current central server")
        : QStringLiteral("The server list has no server number %1, the current one").arg(number);
    return which
        + QStringLiteral(". Set the central server with: zentor-cli servers set --id N --host H --port P --user U "
                         "--password PW --database DB --site HOST");
}

// Deciphers the port again for the error text, since row returns no ServerRow when the port is
// bad.
QString portText(const db::Result& row) { return cipher::decipherText(row.text(QStringLiteral("par3"))); }

} // namespace

std::optional<ServerRow> ServerList::row(const db::Result& result)
{
    // Every text field goes through decipherText; only id is read as a plain integer.
    auto field = [&result](const char* name) { return cipher::decipherText(result.text(QLatin1String(name))); };
    ServerRow server;
    server.id = result.toInt(QStringLiteral("id"));
    server.params.host = field("name");
    server.params.user = field("par1");
    server.params.password = field("par2");
    const QString port = field("par3");
    server.params.database = field("par4");
    server.siteHost = field("host");
    server.ftpHost = field("f1");
    server.ftpUser = field("f2");
    server.ftpPassword = field("f3");
    server.packageFolder = field("par5");
    bool ok = false;
    // Trimmed before parsing, so blanks around the number do not reject the row.
    server.params.port = port.trimmed().toInt(&ok);
    return ok ? std::optional<ServerRow>(server) : std::nullopt;
}

bool ServerList::exists() const { return local_tables::exists(m_local, QStringLiteral("servlist")); }

void ServerList::makeCurrent(int id)
{
    // MySQL applies the assignments left to right, so nser1 takes the old nserv before nserv is
    // overwritten; the statement has no where clause and updates every ccub row.
    m_local.execute(QStringLiteral("update ccub set nser1=nserv,nserv=") + sql::number(qint64(id)));
}

QString ServerList::currentText() const
{
    db::Result ccub = m_local.query(QStringLiteral("select * from ccub"));
    return ccub.next() ? ccub.text(QStringLiteral("nserv")).trimmed() : QString();
}

std::optional<int> ServerList::currentId() const
{
    bool ok = false;
    const int number = currentText().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

ServerRow ServerList::current() const
{
    const QString number = currentText();
    // With no number there is nothing to look up.
    db::Result row = number.isEmpty()
        ? db::Result()
        : m_local.query(QStringLiteral("select * from servlist where id=") + sql::number(number.toLongLong()));
    if (!row.next())
        throw db::Error(missingServerMessage(number));
    const std::optional<ServerRow> server = ServerList::row(row);
    if (!server)
        throw db::Error(
            QStringLiteral("The port of central server %1 is not a number: '%2'").arg(number, portText(row)));
    return *server;
}

std::vector<ServerRow> ServerList::tryOrder() const
{
    // current is read first and throws on failure, so no order comes back without a usable current
    // row; the current row appears only once, although rows lists it too.
    const ServerRow first = current();
    std::vector<ServerRow> order{first};
    for (const ServerRow& server : rows())
        if (server.id != first.id)
            order.push_back(server);
    return order;
}

std::vector<ServerRow> ServerList::rows() const
{
    std::vector<ServerRow> all;
    // "order by id" fixes the fallback sequence that tryOrder uses after the current row.
    db::Result result = m_local.query(QStringLiteral("select * from servlist order by id"));
    while (result.next())
        if (const std::optional<ServerRow> server = ServerList::row(result))
            all.push_back(*server);
    return all;
}
