/*
 * Reads, archives and answers the operator's messages on the central connection of the data
 * module. archiveShown depends on order: the local keep must succeed before any central delete
 * runs.
 */
#include "station/remote/MessageCenter.h"

#include "station/remote/MessageArchive.h"

std::vector<MessageCenter::Message> MessageCenter::fetchPending()
{
    // The same statement pendingStatement gives out, run on the central connection.
    db::Result rows = m_data.central().query(pendingStatement(m_data));
    std::vector<Message> pending;
    while (rows.next())
        pending.push_back({rows.text("id"), rows.text("dat_mes"), rows.text("messag")});
    return pending;
}

// A fresh archive per call, bound to the current operator login, so a change of login takes effect
// at once.
MessageArchive MessageCenter::archive() { return MessageArchive(m_data.local(), m_data.operatorLogin()); }

void MessageCenter::archiveShown(const std::vector<Message>& shown)
{
    archive().keep(shown);
    // Deletes run one by one; if one throws, the rest stay on the server, are shown again and,
    // being kept already, are not stored twice.
    for (const Message& m : shown)
        m_data.central().execute(m_data.operatorCall(QStringLiteral("station_delete_message"), {m.id}));
}

bool MessageCenter::sendReply(const QString& reply)
{
    // Whitespace-only replies stop here without touching the server.
    if (reply.trimmed().isEmpty())
        return false;
    m_data.central().execute(m_data.operatorCall(QStringLiteral("station_reply"), {reply}));
    return true;
}
