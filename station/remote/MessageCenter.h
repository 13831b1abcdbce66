#pragma once

#include "station/data/DataModule.h"

#include <QString>
#include <vector>

class MessageArchive;

// The consultants' messages of the central table `message`, reached through the central
// server's routines with the operator's credentials: only the operator's own messages.
class MessageCenter {
public:
    struct Message {
        QString id;   // the row's id, by which a shown message is deleted
        QString date; // dat_mes as the server gives it
        QString text;
    };

    explicit MessageCenter(DataModule& data) : m_data(data) {}

    // The statement that finds the operator's messages.
    static QString pendingStatement(const DataModule& data)
    {
        return data.operatorCall(QStringLiteral("station_messages"));
    }
    // The operator's messages in the order they arrived. Throws db::Error.
    std::vector<Message> fetchPending();
    // Puts the shown messages away: first a copy in the operator's local archive, then deleted
    // from the central server, so that a failure in between loses nothing (the message is shown
    // again and kept once). Exactly the shown messages are deleted: one that arrived after the
    // query stays for the next showing. Throws db::Error.
    void archiveShown(const std::vector<Message>& shown);
    // The operator's archive of shown messages.
    MessageArchive archive();
    // Stores a reply addressed to the consultants (id_pos 0). Throws db::Error.
    // A reply of nothing but spaces is not sent; false then.
    bool sendReply(const QString& reply);

private:
    DataModule& m_data;
};
