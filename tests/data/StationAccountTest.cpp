#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/EmbeddedServer.h"
#include "station/data/DataModule.h"

#include <gtest/gtest.h>

namespace {

// The account that every station holds can be recovered from any station folder, so the
// central server must refuse it everything a station does not do. Each statement below is run
// with the station account on a database with the demo content and must be refused by the
// server's privilege check.
TEST(StationAccount, IsRefusedEverythingAStationDoesNotDo)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    CentralDatabase central(true);
    CentralDatabase other;
    const QString otherDb = other.params().database;
    std::unique_ptr<db::Connection> station = db::Connection::remote(central.params());
    station->connect();

    struct Case {
        const char* what;
        QString sql;
    };
    const Case cases[] = {
        {"create a table", "create table stolen (id int)"},
        {"alter a table", "alter table lang add column extra int"},
        {"drop a table", "drop table base_di1"},
        {"empty a table", "truncate table message"},
        {"insert a rule", "insert into base_di1 (id) values (999999)"},
        {"change a layout row", "update conf_list set nval='x'"},
        {"delete texts", "delete from base_di1_name_ru"},
        {"delete companies", "delete from komp_kat"},
        {"add an operator", "insert into posred (user, pasword) values ('intruder', 'x')"},
        {"delete operators", "delete from posred"},
        {"give an operator companies", "update posred set id_vid='1,2,3' where id=1"},
        {"reactivate an operator", "update posred set activ=1, priz_ot=1"},
        {"rewrite messages", "update message set messag='x'"},
        {"read the server's accounts", "select user, password from mysql.user"},
        {"read another database", "select * from `" + otherDb + "`.posred"},
        {"write a file", "select user, pasword from posred into outfile '/tmp/zentor-operators.txt'"},
        {"grant", "grant select on `" + otherDb + "`.* to '" + central.params().user + "'@'127.0.0.1'"},
        {"create an account", "create user 'intruder'@'%' identified by 'x'"},
    };
    for (const Case& c : cases) {
        try {
            station->execute(c.sql);
            ADD_FAILURE() << c.what << ": the server allowed " << c.sql.toStdString();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("denied"), Qt::CaseInsensitive))
                << c.what << ": " << e.message().toStdString();
        }
    }

    // Without the file privilege the server reads no file for the account, and it sees only its
    // own connections.
    db::Result file = station->query(QStringLiteral("select load_file('/etc/passwd') as f"));
    ASSERT_TRUE(file.next());
    EXPECT_TRUE(file.text(QStringLiteral("f")).isEmpty());
    db::Result connections = station->query(QStringLiteral("show full processlist"));
    while (connections.next())
        EXPECT_EQ(connections.text(QStringLiteral("User")), central.params().user);
}

// What a station does write stays possible: its own row's login, online and profile columns, and
// the messages (read, delete the shown ones, reply). The whole flows run with this account in
// the login, run, messages and profile tests; this keeps the grant of each write in view.
TEST(StationAccount, MayWriteWhatAStationWrites)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    CentralDatabase central(true);
    std::unique_ptr<db::Connection> station = db::Connection::remote(central.params());
    station->connect();
    const QString statements[] = {
        "update posred set pr_in=1, info='station' where id=1",
        "update posred set fio='x', dat_r='1980-01-02', email='a@b', `user`='demo', pasword='p', dop_email='',"
        " tel1='', tel2='', tel3='', sait='', prim='', date_update=now() where id=1",
        "update posred set pr_in=0 where id=1",
        "insert into message (id_pos, dat_mes, messag, id_pos_cl) values (0, now(), 'reply', 1)",
        "select * from message where id_pos=1",
        "delete from message where id_pos=1",
        "select * from lang",
    };
    for (const QString& sql : statements)
        EXPECT_NO_THROW(station->execute(sql)) << sql.toStdString();
}

} // namespace
