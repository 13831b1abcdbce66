#pragma once

#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestApplication.h"
#include "TestFolder.h"
#include "common/Cipher.h"
#include "common/Desktop.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

#include <QApplication>
#include <gtest/gtest.h>

// A logged-in station: local database open, a central database with one operator whose row
// the operator query holds, U texts set to their own key names.
class RemoteFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.openLocal();
        data.lang = "ru";
        for (int n = 1; n <= 100; ++n)
            data.session().setU(n, QStringLiteral("U%1").arg(n));
        central = std::make_unique<CentralDatabase>();
        central->run("insert into posred (id, user, pasword, priz_ot, fio, prim) values (7, 'oper', "
                     + sql::text(cipher::encipherText("pw")) + ", 1, 'Оператор', 'заметка')");
        data.setCentralParams(central->params());
        data.operatorId = 7;
        data.setOperatorCredentials("oper", "pw");
        desktop::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override { desktop::setOpener({}); }

    int count(const QString& sql)
    {
        db::Result r = central->admin().query(sql);
        return r.next() ? r.toInt(r.columns().first()) : -1;
    }

    // Points the central connection at a port where nothing listens.
    void breakCentral()
    {
        db::RemoteParams p = central->params();
        p.port = 1;
        data.setCentralParams(p);
    }

    TestApplication app;
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data{folder.path(), dialogs};
    std::unique_ptr<CentralDatabase> central;
    QList<QUrl> opened;
};
