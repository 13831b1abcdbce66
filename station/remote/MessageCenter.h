#pragma once

#include "station/data/DataModule.h"

#include <QString>
#include <vector>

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
    // Deletes exactly the messages that were shown: one that arrived after the query stays for
    // the next showing. Throws db::Error.
    void deleteShown(const std::vector<Message>& shown);
    // Stores a reply addressed to the consultants (id_pos 0). Throws db::Error.
    // A reply of nothing but spaces is not sent; false then.
    bool sendReply(const QString& reply);

private:
    DataModule& m_data;
};
