/*
 * Builds a gtest fixture with a station data folder, a throwaway central database and a loopback
 * HTTP host. SetUp seeds the central tables with one operator, four company rows and three
 * language rows. It opens the station's local store only long enough to write an enciphered server
 * row that points at that database and the web root, then closes it again. Helpers read central
 * values and the station's ini files, and attemptLogin drives a Russian-language LoginAttempt that
 * collects its status texts through a callback.
 */
#pragma once

#include "CentralServer.h"
#include "HttpStatusServer.h"
#include "RecordingDialogs.h"
#include "TestApplication.h"
#include "TestFolder.h"
#include "common/Cipher.h"
#include "common/IniDocument.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/session/LoginAttempt.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A station folder pointed at a fresh central database and a loopback web host, with one
// operator "oper" / "secret" (id 42) whose account lists companies 1 and 3.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // storeServer writes through data.local(), so the local store must be open first; it is
        // closed again at the end so each test starts with it closed.
        data.openLocal();
        central = std::make_unique<CentralDatabase>();
        // Server id 1 gets the central database's parameters and the web host's "/" address, which
        // the web member answers with 200.
        storeServer(1, central->params(), web.host(QStringLiteral("/")));
        addOperator(42, QStringLiteral("oper"), QStringLiteral("secret"));
        central->run("insert into komp_kat (id, name, field, blok) values (1, 'Вита', 'p1', 0), "
                     "(2, 'Чужая', 'p2', 0), (3, 'Арника', 'p3', 0), (4, 'Закрытая', 'p4', 1)");
        central->run("insert into lang (id, shot_name, name, keyboard) values (1, 'ru', 'Русский', ' 00000419 '), "
                     "(2, 'en', 'English', '00000409'), (3, 'de', 'Deutsch', '00000407')");
        data.closeLocal();
    }

    // The extra text is appended after the closing parenthesis of the values list, so a caller can
    // add further rows or clauses to the same insert.
    void addOperator(int id, const QString& user, const QString& password, const QString& extra = QString())
    {
        central->run(QStringLiteral("insert into posred (id, user, pasword, priz_ot, fio, id_vid, link_komp) values (")
                     + QString::number(id) + "," + sql::text(user) + "," + sql::text(cipher::encipherText(password))
                     + ", 1, 'Иванов Иван', '1,3,4', 1)" + extra);
    }

    // A server list row, enciphered as the station reads it.
    void storeServer(int id, const db::RemoteParams& p, const QString& site)
    {
        // Each field, port included, is enciphered as text and then quoted for SQL.
        auto enc = [](const QString& plain) { return sql::text(cipher::encipherText(plain)); };
        // "replace into" overwrites any row with the same id, so calling this twice for id 1
        // leaves one row.
        data.local().execute(QStringLiteral("replace into servlist (id, name, par1, par2, par3, par4, host) values (")
                             + QString::number(id) + "," + enc(p.host) + "," + enc(p.user) + "," + enc(p.password) + ","
                             + enc(QString::number(p.port)) + "," + enc(p.database) + "," + enc(site) + ")");
    }

    QString centralText(const QString& sql)
    {
        db::Result r = central->admin().query(sql);
        // Returns the first column of the first row, or "<no row>" when the query yields nothing.
        return r.next() ? r.text(r.columns().first()) : QStringLiteral("<no row>");
    }

    QString setting(const QString& section, const QString& key)
    {
        // "<missing>" comes back when the section or key is absent.
        return ini::readString(folder.file("base/tavrix.ini"), section, key, QStringLiteral("<missing>"));
    }

    QString shippedText(const QString& lang, const QString& key)
    {
        return ini::readString(folder.file("base/lang.ini"), lang, key, QStringLiteral("<missing>"));
    }

    // Runs a login attempt as the OK button does and records the status texts drawn.
    LoginAttempt::Outcome attemptLogin(const QString& user, const QString& password, QStringList* statuses = nullptr)
    {
        // With a null statuses pointer the callback drops every text.
        LoginAttempt attempt(data, LoginTexts::load(folder.path(), QStringLiteral("ru")), [statuses](const QString& s) {
            if (statuses)
                *statuses << s;
        });
        attempt.setExecutable(folder.file("base/lang.ini"));
        return attempt.run(LoginInput{user, password, QStringLiteral("ru"), false});
    }

    TestApplication app;
    TestFolder folder;
    RecordingDialogs dialogs;
    // Built from folder and dialogs, so both must be declared above it; members are constructed in
    // declaration order.
    DataModule data{folder.path(), dialogs};
    HttpStatusServer web{{QStringLiteral("/=200")}};
    // Created in SetUp rather than here; destroying it at fixture teardown drops the test
    // database.
    std::unique_ptr<CentralDatabase> central;
    QTemporaryDir runtime;
};
