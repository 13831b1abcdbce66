/*
 * Wraps one MySQL C-API handle, either for the embedded local server or for a remote central
 * server. The public calls connect, disconnect, execute and query go through perform. For a remote
 * connection perform runs the matching *Here worker directly; for a local one it runs it on the
 * statement thread. connectHere opens the handle, applies timeouts and TLS, sets the session modes
 * and, for a remote connection, records the TLS cipher. executeHere and queryHere send the
 * statement through run and drain every result so the handle stays usable. Failures become
 * db::Error carrying the server's message and code.
 */
#include "common/DbConnection.h"

#include "common/EmbeddedServer.h"
#include "common/StatementThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <errmsg.h>
#include <mysql.h>

#include <optional>
#include <vector>

namespace db {

namespace {

// The client library ignores its CA options (mysql_ssl_set, MYSQL_OPT_SSL_CA) and verifies the
// server against OpenSSL's default locations, which OpenSSL reads from SSL_CERT_FILE and
// SSL_CERT_DIR each time a connection sets up TLS. So for one connect those name the CA file
// alone (the file as directory holds no hashed certificates), and are put back afterwards.
// Every central connection is made on the user-interface thread.
class TrustOnly {
public:
    // Saves each variable's earlier value, or its absence, in the order of the names, then points
    // both at the CA file.
    explicit TrustOnly(const QString& caFile)
    {
        for (const char* name : {"SSL_CERT_FILE", "SSL_CERT_DIR"}) {
            m_saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                              : std::nullopt);
            qputenv(name, QFile::encodeName(caFile));
        }
    }
    // Restores the variables by position in the same name order, and unsets those that were unset
    // before, also when the connect throws.
    ~TrustOnly()
    {
        const char* names[] = {"SSL_CERT_FILE", "SSL_CERT_DIR"};
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                qputenv(names[i], *m_saved[i]);
            else
                qunsetenv(names[i]);
        }
    }
    TrustOnly(const TrustOnly&) = delete;
    TrustOnly& operator=(const TrustOnly&) = delete;

private:
    // One entry per variable, in the order of the names list; nullopt means the variable was unset
    // and is removed again.
    std::vector<std::optional<QByteArray>> m_saved;
};

} // namespace

QString centralCaFile(const QString& programFolder)
{
    const QString path = QDir(programFolder).filePath(QStringLiteral("base/central-ca.pem"));
    // A missing file yields an empty string rather than a path that would fail at connect time.
    return QFileInfo::exists(path) ? path : QString();
}

std::unique_ptr<Connection> Connection::local() { return std::unique_ptr<Connection>(new Connection(false)); }

std::unique_ptr<Connection> Connection::remote(const RemoteParams& params)
{
    auto connection = std::unique_ptr<Connection>(new Connection(true));
    connection->m_params = params;
    return connection;
}

Connection::~Connection() { disconnect(); }

// Reads the error from the open handle; when the library gives no text, the code stands in the
// message, e.g. "Database error 2013".
void Connection::fail()
{
    const QString message = QString::fromUtf8(mysql_error(m_mysql));
    const unsigned code = mysql_errno(m_mysql);
    throw Error(message.isEmpty() ? QStringLiteral("Database error %1").arg(code) : message, code);
}

void Connection::connectHere()
{
    // Closing any earlier handle first means a reconnect never leaves the previous handle open.
    disconnect();
    MYSQL* handle = mysql_init(nullptr);
    if (!handle)
        throw Error(QStringLiteral("Out of memory for a database connection"));
    if (m_remote)
        mysql_options(handle, MYSQL_OPT_USE_REMOTE_CONNECTION, nullptr);
    else
        mysql_options(handle, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
    mysql_options(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // The connect timeout is set on every handle; the read and write limits are set only on remote
    // handles, and only when positive, since 0 means no limit.
    const unsigned connectTimeout = unsigned(m_timeouts.connect);
    mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);

    if (m_remote) {
        const unsigned readTimeout = unsigned(m_timeouts.read), writeTimeout = unsigned(m_timeouts.write);
        if (readTimeout > 0)
            mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
        if (writeTimeout > 0)
            mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
        openRemote(handle);
    } else if (!mysql_real_connect(handle, nullptr, nullptr, nullptr, "data", 0, nullptr, CLIENT_MULTI_RESULTS)) {
        // The text and code are copied before mysql_close frees the handle that holds them.
        const QString message = QString::fromUtf8(mysql_error(handle));
        const unsigned code = mysql_errno(handle);
        mysql_close(handle);
        throw Error(message, code);
    }
    // m_mysql is assigned only after a successful connect, so a failed connect leaves
    // isConnected() false.
    m_mysql = handle;
    // If session setup or the cipher query fails, the handle is closed again, so the object is
    // never left connected without its session modes.
    try {
        setSessionModes();
        if (m_remote)
            m_cipher = readCipher();
    } catch (const Error&) {
        disconnect();
        throw;
    }
}

void Connection::openRemote(MYSQL* handle)
{
    // With no file names the library asks for TLS whenever the server offers it.
    mysql_ssl_set(handle, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The trust guard lives until the end of this function, so the environment is restored after
    // mysql_real_connect on both the success and the throw path.
    std::optional<TrustOnly> trust;
    if (!m_serverCa.isEmpty()) {
        // Also refuses a server that offers no TLS.
        const my_bool verify = 1;
        mysql_options(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
        trust.emplace(m_serverCa);
    }
    const QByteArray host = m_params.host.toUtf8(), user = m_params.user.toUtf8(),
                     password = m_params.password.toUtf8(), database = m_params.database.toUtf8();
    if (mysql_real_connect(handle, host.constData(), user.constData(), password.constData(), database.constData(),
                           unsigned(m_params.port), nullptr, CLIENT_MULTI_RESULTS))
        return;
    // Error text and code are taken before the handle is closed.
    QString message = QString::fromUtf8(mysql_error(handle));
    const unsigned code = mysql_errno(handle);
    mysql_close(handle);
    // A TLS failure is reworded with the host and CA file only when verification was demanded;
    // other errors keep the server's text.
    if (code == CR_SSL_CONNECTION_ERROR && !m_serverCa.isEmpty())
        message = QStringLiteral("The central server %1 is refused: no encrypted connection verified with %2 (%3)")
                      .arg(m_params.host, m_serverCa, message);
    throw Error(message, code);
}

QString Connection::readCipher()
{
    // The server reports an empty Ssl_cipher value for an unencrypted session, so isEncrypted()
    // then stays false.
    Result row = query(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"));
    return row.next() ? row.text(QStringLiteral("Value")) : QString();
}

void Connection::disconnectHere()
{
    // The cipher is cleared even without a handle, so isEncrypted() is false after any disconnect.
    m_cipher.clear();
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
}

void Connection::setSessionModes()
{
    // The utf8mb4 statement that follows overrides this character set.
    execute(QStringLiteral("SET NAMES 'UTF8';"));
    // MariaDB's utf8 is three bytes at most; utf8mb4 keeps every character the station may
    // be given, and NO_BACKSLASH_ESCAPES makes quote doubling the whole literal rule.
    execute(QStringLiteral("SET NAMES 'utf8mb4'"));
    // CONCAT_WS appends the two modes to the session's existing ones instead of replacing them.
    execute(QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, "
                           "'NO_BACKSLASH_ESCAPES', 'STRICT_ALL_TABLES')"));
}

void Connection::run(const QString& sql)
{
    // Refuses before a null handle reaches the client library.
    if (!m_mysql)
        throw Error(QStringLiteral("Not connected to the database"), 2006);
    const QByteArray bytes = sql.toUtf8();
    // The explicit byte length lets statements holding NUL bytes pass whole.
    if (mysql_real_query(m_mysql, bytes.constData(), bytes.size()) != 0)
        fail();
}

void Connection::executeHere(const QString& sql)
{
    run(sql);
    // Affected rows are summed over every statement of a multi-statement batch, e.g. two UPDATEs
    // touching 2 and 3 rows give 5.
    m_affected = 0;
    // Drain any result the statement produced so the connection stays usable.
    do {
        // A result set is discarded. A missing set when the field count is nonzero means reading
        // it failed; otherwise the statement returned no set and only its row count is added.
        if (MYSQL_RES* res = mysql_store_result(m_mysql))
            mysql_free_result(res);
        else if (mysql_field_count(m_mysql) != 0)
            fail();
        else
            m_affected += mysql_affected_rows(m_mysql);
    } while (mysql_next_result(m_mysql) == 0);
    // mysql_next_result returns a positive value on error and -1 at the end, so an error in a
    // later statement is caught here after the loop stops.
    if (mysql_errno(m_mysql) != 0)
        fail();
}

Result Connection::queryHere(const QString& sql)
{
    run(sql);
    // The whole result set is read into client memory, so row access below does not talk to the
    // server.
    MYSQL_RES* res = mysql_store_result(m_mysql);
    if (!res) {
        // With no result set and a zero field count the statement was not a query: its affected
        // rows are recorded and an empty Result is returned.
        if (mysql_field_count(m_mysql) != 0)
            fail();
        m_affected = mysql_affected_rows(m_mysql);
        while (mysql_next_result(m_mysql) == 0) {}
        return Result();
    }
    const unsigned fieldCount = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    QStringList columns;
    for (unsigned i = 0; i < fieldCount; ++i)
        columns << QString::fromUtf8(fields[i].name, int(fields[i].name_length));
    std::vector<std::vector<std::optional<QByteArray>>> rows;
    rows.reserve(mysql_num_rows(res));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        // Cells default to nullopt, which stands for SQL NULL. Non-null cells are copied with
        // their reported lengths, so binary values keep embedded NULs.
        std::vector<std::optional<QByteArray>> values(fieldCount);
        for (unsigned i = 0; i < fieldCount; ++i)
            if (row[i])
                values[i] = QByteArray(row[i], qsizetype(lengths[i]));
        rows.push_back(std::move(values));
    }
    mysql_free_result(res);
    // Only the first result set is returned; any later ones are freed so the next statement can
    // run.
    while (mysql_next_result(m_mysql) == 0) {
        if (MYSQL_RES* extra = mysql_store_result(m_mysql))
            mysql_free_result(extra);
    }
    // For a query the affected count is the number of rows read.
    m_affected = rows.size();
    return Result(std::move(columns), std::move(rows));
}

// Gives 0 when not connected instead of calling the library with a null handle.
quint64 Connection::lastInsertId() const { return m_mysql ? mysql_insert_id(m_mysql) : 0; }

void Connection::perform(const std::function<void()>& work)
{
    if (m_remote)
        work();
    else
        statement_thread::call(work);
}

void Connection::connect()
{
    // Checked here: the statement thread needs the started server's library.
    if (!m_remote && !EmbeddedServer::isStarted())
        throw Error(QStringLiteral("The local database server is not started"));
    // The lambda captures this; connect() itself only checks the precondition and dispatches.
    perform([this] { connectHere(); });
}

void Connection::disconnect()
{
    if (m_mysql)
        perform([this] { disconnectHere(); });
    // The cipher is also cleared when there is no handle.
    m_cipher.clear();
}

void Connection::execute(const QString& sql)
{
    perform([&] { executeHere(sql); });
}

Result Connection::query(const QString& sql)
{
    Result result;
    // The result is assigned inside the lambda and returned from here, whichever thread perform
    // ran the work on.
    perform([&] { result = queryHere(sql); });
    return result;
}

} // namespace db
