#pragma once

#include "common/DbConnection.h"

#include <QString>
#include <memory>

// A fresh database of its own on the suite's central test server (a real mariadbd on
// loopback, started once per test run), loaded with the central schema, with a station account
// of its own that holds exactly the grants stations get (assets/central/grants.sql); both are
// dropped at the end. The administrator only makes and drops them and loads content.
// The embedded server of the process must be started first: the client side shares its library.
class CentralDatabase {
public:
    // withDemo also loads the shipped demo content.
    explicit CentralDatabase(bool withDemo = false);
    // The same on another server, made and dropped by the given administrator.
    CentralDatabase(const db::RemoteParams& admin, bool withDemo);
    ~CentralDatabase();

    // Parameters for the station's central connection: the station account, on this database.
    db::RemoteParams params() const { return m_params; }
    // A connection as the administrator, on this database, switched to UTF-8.
    db::Connection& admin() { return *m_admin; }
    void run(const QString& sql) { m_admin->execute(sql); }
    void runFile(const QString& path);
    // The routines of assets/central/routines.sql, again: as after a vendor's upgrade.
    void installRoutines();

    // True when the suite's central server is configured (ZENTOR_TEST_CENTRAL).
    static bool available();

private:
    void createStationAccount();

    db::RemoteParams m_params;
    std::unique_ptr<db::Connection> m_admin;
    QString m_name;
};
