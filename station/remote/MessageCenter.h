#pragma once

#include <QString>
#include <vector>

class DataModule;

// The consultants' messages of the central table `message`.
class MessageCenter {
public:
    struct Message {
        QString date; // dat_mes as the server gives it
        QString text;
        bool dateNull = false;
        bool textNull = false;
    };

    explicit MessageCenter(DataModule& data) : m_data(data) {}

    // The statement that finds the operator's messages.
    static QString pendingStatement(int operatorId);
    // The operator's messages in the order the server gives them. Throws db::Error.
    std::vector<Message> fetchPending();
    // Deletes exactly the messages that were shown: one that arrived after the query stays for
    // the next showing. Throws db::Error.
    void deleteShown(const std::vector<Message>& shown);
    // Stores a reply addressed to the consultants (id_pos 0). Throws db::Error.
    void sendReply(const QString& reply);

private:
    DataModule& m_data;
};
