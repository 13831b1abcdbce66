#include "station/remote/MessageCenter.h"

#include "common/SqlText.h"
#include "station/data/DataModule.h"

QString MessageCenter::pendingStatement(int operatorId)
{
    return QStringLiteral("select * from message where id_pos='") + QString::number(operatorId) + QLatin1Char('\'');
}

std::vector<MessageCenter::Message> MessageCenter::fetchPending()
{
    db::Result rows = m_data.central().query(pendingStatement(m_data.operatorId));
    std::vector<Message> pending;
    while (rows.next())
        pending.push_back({rows.text("dat_mes"), rows.text("messag"), rows.isNull("dat_mes"), rows.isNull("messag")});
    return pending;
}

void MessageCenter::deleteShown(const std::vector<Message>& shown)
{
    // Rows are matched by what was shown (NULL-safe), one row per shown message.
    for (const Message& m : shown)
        m_data.central().execute(
            QStringLiteral("delete from message where id_pos=") + QString::number(m_data.operatorId)
            + QStringLiteral(" and dat_mes <=> ") + (m.dateNull ? QStringLiteral("NULL") : sql::text(m.date))
            + QStringLiteral(" and messag <=> ") + (m.textNull ? QStringLiteral("NULL") : sql::text(m.text))
            + QStringLiteral(" limit 1"));
}

void MessageCenter::sendReply(const QString& reply)
{
    m_data.central().execute(QStringLiteral("insert into message (id_pos,dat_mes, messag,id_pos_cl) Values (0, now(), ")
                             + sql::text(reply) + QLatin1Char(',') + QString::number(m_data.operatorId)
                             + QLatin1Char(')'));
}
