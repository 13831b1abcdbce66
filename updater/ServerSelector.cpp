#include "updater/ServerSelector.h"

#include "common/Cipher.h"
#include "common/SqlText.h"
#include "common/WebCheck.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

namespace {

ServerRow rowFrom(const db::Result& r)
{
    auto field = [&r](const char* name) { return cipher::decipherText(r.text(QLatin1String(name))); };
    ServerRow row;
    row.database.host = field("name");
    row.database.user = field("par1");
    row.database.password = field("par2");
    // A port that is no number leaves 0, which no server answers: the server does not work.
    row.database.port = field("par3").trimmed().toInt();
    row.database.database = field("par4");
    row.site = field("host");
    row.ftpHost = field("f1");
    row.ftpUser = field("f2");
    row.ftpPassword = field("f3");
    row.packageFolder = field("par5");
    return row;
}

} // namespace

bool ServerRow::read(db::Connection& local, int id, ServerRow* row)
{
    db::Result r = local.query(QStringLiteral("select * from servlist where id=") + sql::number(qint64(id)));
    if (r.rowCount() != 1)
        return false;
    r.next();
    *row = rowFrom(r);
    return true;
}

ServerSelector::ServerSelector(db::Connection& local, const UpdaterTexts& texts, UpdaterView& view, QString serverCa)
    : m_local(local), m_texts(texts), m_view(view), m_serverCa(std::move(serverCa))
{
}

bool ServerSelector::works(const ServerRow& server, const QString& serverCa)
{
    if (!checkSiteReachable(server.site))
        return false;
    try {
        auto central = db::Connection::remote(server.database);
        central->setServerCa(serverCa);
        central->connect();
        central->query(QStringLiteral("call station_active_operators()"));
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

int ServerSelector::select()
{
    m_view.showStatus(m_texts.status(UpdaterStatus::SelectingServer));
    // Server 0 is the answer both when it works and when it does not, so only server 1 is
    // probed: a dead server 0 would cost a time-out for nothing.
    db::Result list = m_local.query(QStringLiteral("select * from servlist where id=1"));
    const bool works1 = list.next() && works(rowFrom(list), m_serverCa);
    const int chosen = works1 ? 1 : 0;
    m_local.execute(QStringLiteral("update ccub set nserv=") + sql::number(qint64(chosen)));
    return chosen;
}
