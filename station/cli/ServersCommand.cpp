#include "station/cli/ServersCommand.h"

#include "common/Cipher.h"
#include "common/SqlText.h"
#include "station/cli/CliCall.h"
#include "station/data/DataModule.h"

namespace {

int setServer(DataModule& data, const CommandArgs& args, QTextStream& out)
{
    const int id = args.integer("id");
    const int port = args.integer("port");
    auto enciphered = [](const QString& plain) { return sql::text(cipher::encipherText(plain)); };
    data.openLocal();
    data.local().execute(
        QStringLiteral("replace into servlist (id, name, par1, par2, par3, par4, host, f1, f2, f3) values (")
        + sql::number(qint64(id)) + "," + enciphered(args.required("host")) + "," + enciphered(args.required("user"))
        + "," + enciphered(args.required("password")) + "," + enciphered(QString::number(port)) + ","
        + enciphered(args.required("database")) + "," + enciphered(args.required("site")) + ","
        + enciphered(args.value("ftp-host")) + "," + enciphered(args.value("ftp-user")) + ","
        + enciphered(args.value("ftp-password")) + ")");
    if (args.has("ftp-folder"))
        data.local().execute(QStringLiteral("update servlist set par5=") + enciphered(args.value("ftp-folder"))
                             + " where id=" + sql::number(qint64(id)));
    if (args.has("current")) {
        if (data.local().query(QStringLiteral("select * from ccub")).isEmpty())
            data.local().execute(QStringLiteral("insert into ccub (nserv, nser1) values (0, 0)"));
        data.makeServerCurrent(id);
    }
    out << "server " << id << " stored" << (args.has("current") ? " and made current" : "") << "\n";
    return 0;
}

int listServers(DataModule& data, QTextStream& out)
{
    data.openLocal();
    db::Result ccub = data.local().query(QStringLiteral("select * from ccub"));
    out << "current: " << (ccub.next() ? ccub.text("nserv") : QStringLiteral("none")) << "\n";
    db::Result rows = data.local().query(QStringLiteral("select * from servlist order by id"));
    while (rows.next()) {
        auto plain = [&rows](const char* column) { return cipher::decipherText(rows.text(QLatin1String(column))); };
        out << rows.text("id") << ": host=" << plain("name") << " port=" << plain("par3") << " user=" << plain("par1")
            << " password=" << plain("par2") << " database=" << plain("par4") << " site=" << plain("host")
            << " ftp-host=" << plain("f1") << " ftp-user=" << plain("f2") << " ftp-password=" << plain("f3")
            << " ftp-folder=" << plain("par5") << "\n";
    }
    return 0;
}

} // namespace

int runServersSetCommand(CliCall& call) { return setServer(call.station(), call.args(), call.out()); }

int runServersListCommand(CliCall& call) { return listServers(call.station(), call.out()); }
