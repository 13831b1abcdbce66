#pragma once

#include "common/DbConnection.h"

#include <QString>

// The built-in central server, used when the program folder has no server list.
namespace server_defaults {
inline const QString kHost = QStringLiteral("mysql.zentor-su-jok.ru");
inline const QString kUser = QStringLiteral("firlgpbxjh1");
inline const QString kPassword = QStringLiteral("mowlutekazpinrocvegh");
inline constexpr int kPort = 3306;
inline const QString kDatabase = QStringLiteral("gufkpf0");
inline const QString kSiteHost = QStringLiteral("www.zentor-su-jok.ru");

inline db::RemoteParams params() { return db::RemoteParams{kHost, kPort, kUser, kPassword, kDatabase}; }
} // namespace server_defaults
