/*
 * Manages the server list in the local database for the command line. "set" stores one row with
 * every field enciphered, "use" makes an existing row current, and "list" prints each row
 * deciphered along with whether it answers a real connect. Each command opens the local database
 * first. Making a row current needs a ccub row, which makeCurrent inserts when the table is empty.
 */
#include "station/cli/ServersCommand.h"

#include "common/Cipher.h"
#include "common/ServerChoice.h"
#include "common/SqlText.h"
#include "common/StationSettings.h"
#include "station/cli/CliCall.h"
#include "station/data/DataModule.h"

#include <memory>
#include <optional>

namespace {

// An empty ccub table first gets a row of zeros, so makeServerCurrent has a row to work on.
void makeCurrent(DataModule& data, int id)
{
    if (data.local().query(QStringLiteral("select * from ccub")).isEmpty())
        data.local().execute(QStringLiteral("insert into ccub (nserv, nser1) values (0, 0)"));
    data.makeServerCurrent(id);
}

int setServer(DataModule& data, const CommandArgs& args, QTextStream& out)
{
    const int id = args.integer("id");
    const int port = args.integer("port");
    // Each value is enciphered and then quoted as SQL text. The port is stored the same way, as
    // the cipher of its decimal text.
    auto enciphered = [](const QString& plain) { return sql::text(cipher::encipherText(plain)); };
    data.openLocal();
    // replace into both adds a row and overwrites one whose unique key matches. FTP options that
    // are not given are stored as enciphered empty text.
    data.local().execute(
        QStringLiteral("replace into servlist (id, name, par1, par2, par3, par4, host, f1, f2, f3) values (")
        + sql::number(qint64(id)) + "," + enciphered(args.required("host")) + "," + enciphered(args.required("user"))
        + "," + enciphered(args.required("password")) + "," + enciphered(QString::number(port)) + ","
        + enciphered(args.required("database")) + "," + enciphered(args.required("site")) + ","
        + enciphered(args.value("ftp-host")) + "," + enciphered(args.value("ftp-user")) + ","
        + enciphered(args.value("ftp-password")) + ")");
    // The FTP folder is written by a separate update, and only when it is given.
    if (args.has("ftp-folder"))
        data.local().execute(QStringLiteral("update servlist set par5=") + enciphered(args.value("ftp-folder"))
                             + " where id=" + sql::number(qint64(id)));
    if (args.has("current"))
        makeCurrent(data, id);
    out << "server " << id << " stored" << (args.has("current") ? " and made current" : "") << "\n";
    return 0;
}

// Whether a server answers and is ready, as a connect of the station would find it; the
// reason when it does not.
QString answerOf(DataModule& data, const ServerRow& server)
{
    const std::unique_ptr<db::Connection> probe = db::Connection::remote(server.params);
    probe->setTimeouts(StationSettings(data.session().folder()).centralTimeouts());
    probe->setServerCa(db::centralCaFile(data.session().folder()));
    try {
        // Any database error from the connect becomes "no" followed by the error's message.
        ServerChoice::open(*probe);
        return QStringLiteral("yes");
    } catch (const db::Error& e) {
        return QStringLiteral("no (%1)").arg(e.message());
    }
}

int listServers(DataModule& data, QTextStream& out)
{
    data.openLocal();
    db::Result ccub = data.local().query(QStringLiteral("select * from ccub"));
    // The current id is the trimmed nserv of the first ccub row; with no row the listing prints
    // "none".
    const QString current = ccub.next() ? ccub.text("nserv").trimmed() : QString();
    out << "current: " << (current.isEmpty() ? QStringLiteral("none") : current) << "\n";
    db::Result rows = data.local().query(QStringLiteral("select * from servlist order by id"));
    while (rows.next()) {
        auto plain = [&rows](const char* column) { return cipher::decipherText(rows.text(QLatin1String(column))); };
        // When no server can be built from the row, the line reports it as not answering and no
        // connect is tried.
        const std::optional<ServerRow> server = ServerList::row(rows);
        // Columns print under the option names that set takes, so column name holds the host and
        // par3 the port. Each line is flushed before the next row's connect, which may wait out
        // its timeouts.
        out << rows.text("id") << ": host=" << plain("name") << " port=" << plain("par3") << " user=" << plain("par1")
            << " password=" << plain("par2") << " database=" << plain("par4") << " site=" << plain("host")
            << " ftp-host=" << plain("f1") << " ftp-user=" << plain("f2") << " ftp-password=" << plain("f3")
            << " ftp-folder=" << plain("par5") << (rows.text("id").trimmed() == current ? " current" : "")
            << " answers=" << (server ? answerOf(data, *server) : QStringLiteral("no (the port is not a number)"))
            << "\n"
            << Qt::flush;
    }
    return 0;
}

int useServer(DataModule& data, const CommandArgs& args, QTextStream& out)
{
    const int id = args.integer("id");
    data.openLocal();
    // An id missing from servlist is refused with a database error before ccub is touched.
    if (data.local().query(QStringLiteral("select id from servlist where id=") + sql::number(qint64(id))).isEmpty())
        throw db::Error(QStringLiteral("The server list has no server number %1").arg(id));
    makeCurrent(data, id);
    out << "server " << id << " made current\n";
    return 0;
}

} // namespace

int runServersSetCommand(CliCall& call) { return setServer(call.station(), call.args(), call.out()); }

int runServersUseCommand(CliCall& call) { return useServer(call.station(), call.args(), call.out()); }

int runServersListCommand(CliCall& call) { return listServers(call.station(), call.out()); }
