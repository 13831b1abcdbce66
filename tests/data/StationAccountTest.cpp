#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/Cipher.h"
#include "common/EmbeddedServer.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The account that every station holds can be recovered from any station folder, and so can
// the cipher's key. Each test runs as that account on a database with the demo content: the
// demo operator (id 1, "demo"/"demo") is the attacker's own, petrov (id 2, "sujok2024") the
// operator attacked.
class StationAccount : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.openLocal();
        centralDb = std::make_unique<CentralDatabase>(true);
        station = db::Connection::remote(central().params());
        station->connect();
    }

    CentralDatabase& central() { return *centralDb; }

    // The whole of the operators' and messages' rows as the administrator sees them.
    QString everything()
    {
        QString all;
        for (const char* sql : {"select * from posred order by id", "select * from message order by id"}) {
            db::Result rows = central().admin().query(QString::fromLatin1(sql));
            while (rows.next())
                for (const QString& column : rows.columns())
                    all += rows.text(column) + QLatin1Char('|');
        }
        return all;
    }

    // A routine's call as a station makes it, with these credentials and further arguments.
    static QString call(const QString& routine, const QString& login, const QString& password,
                        const QStringList& arguments = {})
    {
        QStringList values{sql::text(login), sql::text(cipher::encipherText(password))};
        for (const QString& argument : arguments)
            values << sql::text(argument);
        return "call " + routine + "(" + values.join(',') + ")";
    }

    // The error a statement ends with, or empty when it went through.
    QString refusal(const QString& sql)
    {
        try {
            station->query(sql);
            return QString();
        } catch (const db::Error& e) {
            return e.message();
        }
    }

    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data{folder.path(), dialogs};
    // After the embedded server: the client side shares its library.
    std::unique_ptr<CentralDatabase> centralDb;
    std::unique_ptr<db::Connection> station;
};

// Refused by the server's privilege check: whatever a station does not do, and every direct
// access to the operators' and messages' tables.
TEST_F(StationAccount, IsRefusedTheTablesOfOperatorsAndMessagesAndEverythingAStationDoesNotDo)
{
    CentralDatabase other;
    const QString otherDb = other.params().database;
    struct Case {
        const char* what;
        QString sql;
    };
    const Case cases[] = {
        {"read every operator's login and password", "select user, pasword, fio, email, tel1 from posred"},
        {"read one column of the operators", "select fio from posred where id=2"},
        {"take over another operator's account", "update posred set pasword='owned' where id=2"},
        {"mark another operator online", "update posred set pr_in=1 where id=2"},
        {"add an operator", "insert into posred (user, pasword) values ('intruder', 'x')"},
        {"delete operators", "delete from posred"},
        {"read the messages", "select * from message"},
        {"read one operator's messages", "select messag from message where id_pos=2"},
        {"rewrite messages", "update message set messag='x'"},
        {"delete messages", "delete from message where id_pos=2"},
        {"forge a reply", "insert into message (id_pos, dat_mes, messag, id_pos_cl) values (0, now(), 'x', 2)"},
        {"read the failed logins", "select * from station_login_failures"},
        {"clear the failed logins", "delete from station_login_failures"},
        {"run the inner check", "call station_authenticate('petrov', 'x', @id)"},
        {"change a routine", "drop procedure station_login"},
        {"create a table", "create table stolen (id int)"},
        {"alter a table", "alter table lang add column extra int"},
        {"drop a table", "drop table base_di1"},
        {"empty a table", "truncate table komp_kat"},
        {"insert a rule", "insert into base_di1 (id) values (999999)"},
        {"change a layout row", "update conf_list set nval='x'"},
        {"delete texts", "delete from base_di1_name_ru"},
        {"read the server's accounts", "select user, password from mysql.user"},
        {"read another database", "select * from `" + otherDb + "`.posred"},
        {"call another database's routine", "call `" + otherDb + "`.station_active_operators()"},
        {"write a file", "select id from lang into outfile '/tmp/zentor-stolen.txt'"},
        {"grant", "grant select on `" + otherDb + "`.* to '" + central().params().user + "'@'127.0.0.1'"},
        {"create an account", "create user 'intruder'@'%' identified by 'x'"},
    };
    const QString before = everything();
    for (const Case& c : cases) {
        const QString error = refusal(c.sql);
        EXPECT_TRUE(error.contains(QStringLiteral("denied"), Qt::CaseInsensitive))
            << c.what << ": " << error.toStdString();
    }
    EXPECT_EQ(everything(), before);

    // Without the file privilege the server reads no file for the account, and it sees only its
    // own connections.
    db::Result file = station->query(QStringLiteral("select load_file('/etc/passwd') as f"));
    ASSERT_TRUE(file.next());
    EXPECT_TRUE(file.text(QStringLiteral("f")).isEmpty());
    db::Result connections = station->query(QStringLiteral("show full processlist"));
    while (connections.next())
        EXPECT_EQ(connections.text(QStringLiteral("User")), central().params().user);
}

// Through the routines, credentials other than the operator's own reach nothing: no row read,
// nothing changed, and the same answer whether or not the login exists.
TEST_F(StationAccount, RoutinesActOnTheCallersOwnRowsOnly)
{
    central().run("insert into message (id, id_pos, dat_mes, messag, id_pos_cl) values "
                  "(50, 2, now(), 'for petrov', 0), (51, 1, now(), 'for demo', 0)");
    struct Case {
        const char* what;
        QString routine;
        QStringList arguments;
    };
    const Case cases[] = {
        {"read the row at login", "station_login", {"stolen"}},
        {"read the row", "station_operator", {}},
        {"mark offline", "station_logout", {}},
        {"store the profile",
         "station_store_profile",
         {"x", "2000.01.01", "x", "petrov", cipher::encipherText("owned"), "x", "x", "x", "x", "x", "x"}},
        {"read the messages", "station_messages", {}},
        {"delete a message", "station_delete_message", {"50"}},
        {"reply", "station_reply", {"forged"}},
    };
    struct Credentials {
        const char* what;
        QString login;
        QString password;
    };
    const Credentials wrong[] = {
        {"another operator's login, a wrong password", "petrov", "guess"},
        {"a login that does not exist", "nobody", "guess"},
        {"the login with the attacker's own password", "petrov", "demo"},
        {"a password in another case", "petrov", "SUJOK2024"},
    };
    const QString before = everything();
    for (const Case& c : cases) {
        QStringList answers;
        for (const Credentials& w : wrong) {
            SCOPED_TRACE(std::string(c.what) + ", " + w.what);
            try {
                db::Result rows = station->query(call(c.routine, w.login, w.password, c.arguments));
                EXPECT_EQ(rows.rowCount(), 0);
                answers << QStringLiteral("no row");
            } catch (const db::Error& e) {
                answers << e.message();
            }
            central().run("delete from station_login_failures");
        }
        answers.removeDuplicates();
        EXPECT_EQ(answers.size(), 1) << c.what << ": " << answers.join(" / ").toStdString();
    }
    EXPECT_EQ(everything(), before);

    // With its own credentials a station still cannot reach another operator's message.
    EXPECT_EQ(refusal(call("station_delete_message", "demo", "demo", {"50"})), "");
    db::Result mine = station->query(call("station_messages", "demo", "demo"));
    QStringList texts;
    while (mine.next()) {
        EXPECT_EQ(mine.toInt("id_pos"), 1);
        texts << mine.text("messag");
    }
    EXPECT_TRUE(texts.contains("for demo"));
    EXPECT_FALSE(texts.contains("for petrov"));
    EXPECT_EQ(everything(), before);
}

// What a station does goes through with the operator's own credentials, in the order of a run
// of the station; the whole flows run with this account in the login, run, messages and
// profile tests.
TEST_F(StationAccount, EverythingAStationDoesGoesThroughTheRoutines)
{
    central().run("insert into message (id, id_pos, dat_mes, messag, id_pos_cl) values (60, 1, now(), 'hello', 0)");
    const QString steps[] = {
        call("station_login", "demo", "demo", {"folder|installation"}),
        call("station_operator", "demo", "demo"),
        call("station_messages", "demo", "demo"),
        call("station_delete_message", "demo", "demo", {"60"}),
        call("station_reply", "demo", "demo", {"thank you"}),
        call("station_store_profile", "demo", "demo",
             {"Иванова", "1978.04.12", "demo@zentor.example", "demo2", cipher::encipherText("new pw"), "", "1", "2",
              "3", "site", "note"}),
        call("station_operator", "demo2", "new pw"),
        call("station_logout", "demo2", "new pw"),
        "call station_active_operators()",
        "select * from lang",
    };
    for (const QString& step : steps)
        EXPECT_EQ(refusal(step), "") << step.toStdString();
    auto admin = [this](const QString& sql) {
        db::Result r = central().admin().query(sql);
        return r.next() ? r.text(r.columns().first()) : QString();
    };
    EXPECT_EQ(admin("select concat(user, '|', pasword, '|', pr_in, '|', info) from posred where id=1"),
              "demo2|" + cipher::encipherText("new pw") + "|0|folder|installation");
    EXPECT_EQ(admin("select count(*) from message where id=60"), "0");
    EXPECT_EQ(admin("select concat(id_pos, '|', messag, '|', id_pos_cl) from message where messag='thank you'"),
              "0|thank you|1");
    EXPECT_EQ(admin("select concat(user, '|', pasword) from posred where id=2"),
              "petrov|" + cipher::encipherText("sujok2024"));
}

// Failed logins of one login name are counted by the server; past the allowed number the name is
// refused, its right password included, until the pause has passed. A success clears the count.
TEST_F(StationAccount, RepeatedFailedLoginsPauseTheLoginName)
{
    auto setting = [this](const char* function) {
        db::Result r = central().admin().query(QStringLiteral("select %1() as v").arg(QLatin1String(function)));
        r.next();
        return r.toInt("v");
    };
    const int allowed = setting("station_login_failures_allowed");
    const int pause = setting("station_login_pause_seconds");
    ASSERT_GT(allowed, 0);
    const QString login = call("station_login", "petrov", "sujok2024", {"x"});
    const QString paused = "Too many failed logins for this login name";

    for (int n = 0; n < allowed; ++n)
        EXPECT_EQ(station->query(call("station_login", "petrov", "guess", {"x"})).rowCount(), 0) << n;
    EXPECT_TRUE(refusal(login).startsWith(paused)) << refusal(login).toStdString();
    EXPECT_TRUE(refusal(call("station_messages", "PETROV", "sujok2024")).startsWith(paused));
    // Another login name is not held up by it.
    EXPECT_EQ(station->query(call("station_login", "demo", "demo", {"x"})).rowCount(), 1);

    // The pause passes (the server's clock, moved by the administrator): the right password
    // admits again and the count starts afresh.
    central().run(QStringLiteral("update station_login_failures set last_failure = last_failure - interval %1 second")
                      .arg(pause + 1));
    EXPECT_EQ(station->query(login).rowCount(), 1);
    EXPECT_EQ(station->query(call("station_login", "petrov", "guess", {"x"})).rowCount(), 0);
    EXPECT_EQ(station->query(login).rowCount(), 1);

    // Applying the routines again, as after an upgrade, keeps the counts and the routines work.
    for (int n = 0; n < allowed; ++n)
        station->query(call("station_login", "petrov", "guess", {"x"}));
    central().installRoutines();
    EXPECT_TRUE(refusal(login).startsWith(paused));
}

// The command that brings a vendor's existing central database over: routines in place, the
// stations' account stripped of its old rights on the two tables and given the routines. Run
// twice, as after an upgrade.
TEST_F(StationAccount, ExistingDatabaseIsBroughtOverByTheRoutinesCommand)
{
    const db::RemoteParams admin = central().admin().remoteParams();
    const QString account = "'" + central().params().user + "'@'127.0.0.1'";
    const QString database = central().params().database;
    // The grants an account had before the routines: the whole of both tables to read, some of
    // the operators' columns to write.
    central().run("drop procedure station_login");
    central().run("grant select, update (pr_in, info, fio, `user`, pasword) on `" + database + "`.posred to "
                  + account);
    central().run("grant select, insert, delete on `" + database + "`.message to " + account);
    station->disconnect();
    station->connect();
    ASSERT_EQ(refusal("select count(*) from posred"), "");

    for (int run = 1; run <= 2; ++run) {
        QProcess command;
        command.start(ZENTOR_SOURCE_DIR "/scripts/central",
                      {"routines", "--host", admin.host, "--port", QString::number(admin.port), "--user", admin.user,
                       "--password", admin.password, "--database", database, "--account", account});
        ASSERT_TRUE(command.waitForFinished(120000));
        ASSERT_EQ(command.exitCode(), 0) << run << command.readAllStandardError().constData();
    }
    station->disconnect();
    station->connect();
    EXPECT_TRUE(refusal("select count(*) from posred").contains("denied", Qt::CaseInsensitive));
    EXPECT_TRUE(refusal("select count(*) from message").contains("denied", Qt::CaseInsensitive));
    EXPECT_TRUE(refusal("update posred set pasword='owned' where id=2").contains("denied", Qt::CaseInsensitive));
    EXPECT_EQ(station->query(call("station_login", "demo", "demo", {"x"})).rowCount(), 1);
}

} // namespace
