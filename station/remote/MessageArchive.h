#pragma once

#include "station/remote/MessageCenter.h"

#include <QString>
#include <vector>

namespace db {
class Connection;
}

// The consultants' messages an operator has been shown, kept in the local table
// `message_archive` after the central server has deleted them, so that the operator can read
// them again. Each operator of the station (by login name) sees only their own.
class MessageArchive {
public:
    MessageArchive(db::Connection& local, const QString& login) : m_local(local), m_login(login) {}

    // Keeps the shown messages; one kept before (by its central id) stays as it was kept.
    // Throws db::Error.
    void keep(const std::vector<MessageCenter::Message>& shown);
    // The operator's kept messages, newest first. Throws db::Error.
    std::vector<MessageCenter::Message> earlier();

private:
    db::Connection& m_local;
    QString m_login;
};
