/*
 * Copies shown messages into the local message_archive table under the operator's login and reads
 * them back. Each login's rows are separate because every statement filters or tags by m_login.
 */
#include "station/remote/MessageArchive.h"

#include "common/DbConnection.h"
#include "common/SqlText.h"

#include <QStringList>

void MessageArchive::keep(const std::vector<MessageCenter::Message>& shown)
{
    // Nothing to keep means no statement is run at all; an insert with an empty values list would
    // not be valid.
    if (shown.empty())
        return;
    QStringList rows;
    // Each message becomes one escaped values row, and an empty date is stored as NULL. A row
    // whose key already exists is left unchanged by the no-op duplicate update instead of failing
    // the whole insert.
    for (const MessageCenter::Message& m : shown)
        rows << QStringLiteral("(%1, %2, %3, %4)")
                    .arg(sql::text(m_login), sql::number(m.id.toLongLong()),
                         m.date.isEmpty() ? QStringLiteral("NULL") : sql::text(m.date), sql::text(m.text));
    // One statement: either every shown message is kept or none is, and then none is deleted.
    m_local.execute(QStringLiteral("insert into message_archive (login, id_mes, dat_mes, messag) values ")
                    + rows.join(QStringLiteral(", ")) + QStringLiteral(" on duplicate key update id_mes=id_mes"));
}

// Newest date first; id_mes descending orders messages that share a date.
std::vector<MessageCenter::Message> MessageArchive::earlier()
{
    db::Result rows = m_local.query(QStringLiteral("select id_mes, dat_mes, messag from message_archive where login=")
                                    + sql::text(m_login) + QStringLiteral(" order by dat_mes desc, id_mes desc"));
    std::vector<MessageCenter::Message> kept;
    while (rows.next())
        kept.push_back({rows.text("id_mes"), rows.text("dat_mes"), rows.text("messag")});
    return kept;
}
