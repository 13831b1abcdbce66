/*
 * Test fixture for a station whose central server list each case fills in. SetUp writes a
 * two-second central connect timeout into the ini file, opens the local database and starts a
 * central database. Cases add servlist rows with store(), build parameters for other ports with
 * at(), and read results back with ccub().
 */
#pragma once

#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "SilentServer.h"
#include "TestFolder.h"
#include "common/Cipher.h"
#include "common/IniDocument.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

#include <gtest/gtest.h>
#include <memory>

// A station whose server list the case fills; connects wait two seconds per server.
class StationServers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ini::writeInteger(folder.file("base/tavrix.ini"), "Options", "central_connect_timeout", 2);
        data.openLocal();
        // The client side shares the started embedded library.
        central = std::make_unique<CentralDatabase>();
    }

    void store(int id, const db::RemoteParams& params)
    {
        // Every stored field is enciphered and then quoted as SQL text. The name column gets the
        // host, par1 to par4 get user, password, port and database, and the host column gets
        // "site" plus the id, so id 3 stores an enciphered "site3".
        auto enc = [](const QString& plain) { return sql::text(cipher::encipherText(plain)); };
        data.local().execute("insert into servlist (id, name, par1, par2, par3, par4, host) values ("
                             + QString::number(id) + "," + enc(params.host) + "," + enc(params.user) + ","
                             + enc(params.password) + "," + enc(QString::number(params.port)) + ","
                             + enc(params.database) + "," + enc("site" + QString::number(id)) + ")");
    }

    // The live server's parameters at another port.
    db::RemoteParams at(int port) const
    {
        // Copies the live server's parameters and changes only the port, so user, password and
        // database stay valid.
        db::RemoteParams params = central->params();
        params.port = port;
        return params;
    }

    int ccub(const char* column)
    {
        db::Result row = data.local().query("select * from ccub");
        // Reads only the first ccub row, and returns -1 when the table is empty.
        return row.next() ? row.toInt(column) : -1;
    }

    TestFolder folder;
    RecordingDialogs dialogs;
    // Constructed from folder and dialogs, so it must stay declared after both of them.
    DataModule data{folder.path(), dialogs};
    std::unique_ptr<CentralDatabase> central;
    SilentServer silent;
    // A port from SilentServer::unusedPort(), kept for cases that need an address no server is
    // bound to.
    const int deadPort = SilentServer::unusedPort();
};
