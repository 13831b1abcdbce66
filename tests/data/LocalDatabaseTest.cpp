/*
 * Tests the station's local database and its central connection through DataModule: the fixed rows
 * and column layout of the shipped tables, text with quotes, backslashes and Cyrillic surviving
 * sql::text literals locally and on a test central server, an overlong value being refused, a
 * second process on the same folder being refused, and a failed central reconnect showing one
 * dialog. Each test builds its own TestFolder, RecordingDialogs and DataModule and calls openLocal
 * before it uses data.local().
 */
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

// The texts that break naive quoting: quote, backslash before a quote, Cyrillic, a lone backslash.
const QString kAwkward = QStringLiteral("O'Brien \\' Иванова-Петрова \\ \"end\"");

TEST(LocalDatabase, ShippedTablesHaveTheirFixedRows)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    db::Result vvod = data.local().query("select id, name, nom from vvod order by id");
    // vvod must hold exactly 74 rows; seek takes a zero-based position in id order, so seek(70)
    // reads the 71st row, which is expected to carry id 71.
    ASSERT_EQ(vvod.rowCount(), 74);
    vvod.seek(0);
    EXPECT_EQ(vvod.text("name"), "I");
    vvod.seek(67);
    EXPECT_EQ(vvod.text("name"), "ZA");
    EXPECT_EQ(vvod.toInt("nom"), 3);
    vvod.seek(70);
    EXPECT_EQ(vvod.toInt("id"), 71);
    for (const char* table : {"izmer", "izmerusb"}) {
        db::Result rows = data.local().query(QStringLiteral("select * from %1 order by id").arg(table));
        ASSERT_EQ(rows.rowCount(), 5) << table;
        // mid(1, 14) skips column 0 and compares the next fourteen column names in order; columns
        // after lza are not checked.
        ASSERT_EQ(rows.columns().mid(1, 14).join(","), "li,la,le,ll,ld,lh,lj,lb,lf,lc,lk,lg,lupr,lza");
        while (rows.next())
            EXPECT_EQ(rows.toDouble("lza"), 0.0);
    }
    // With limit 0 no rows come back, only the column layout.
    db::Result dan = data.local().query("select * from dan limit 0");
    // indexOf is zero-based: I1 must be the twelfth column and ZA5 the eighty-first.
    EXPECT_EQ(dan.columns().indexOf("I1"), 11);
    EXPECT_EQ(dan.columns().indexOf("ZA5"), 80);
    EXPECT_EQ(dan.columns().last(), "file_name");
    EXPECT_EQ(data.local().query("select * from ccub").rowCount(), 1);
}

TEST(LocalDatabase, AwkwardTextRoundTripsThroughLiterals)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    data.local().execute("insert into pacient (id, fio, beth, sex, chek, prim) values (1, " + sql::text(kAwkward)
                         + ", '1980-03-05', 0, 0, " + sql::text(kAwkward) + ")");
    // The same sql::text literal is used in the where clause, so the row is found only if the
    // stored value compares equal to the original text.
    db::Result row = data.local().query("select fio, prim from pacient where fio=" + sql::text(kAwkward));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("fio"), kAwkward);
    EXPECT_EQ(row.text("prim"), kAwkward);
}

TEST(LocalDatabase, OverlongValueIsRefusedNotCut)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    // 101 copies of the character 0x0416 in fio; the insert must throw db::Error, and the row
    // count below shows no shortened row was stored instead.
    EXPECT_THROW(data.local().execute("insert into pacient (id, fio) values (1, "
                                      + sql::text(QString(101, QChar(0x0416))) + ")"),
                 db::Error);
    EXPECT_EQ(data.local().query("select * from pacient").rowCount(), 0);
}

TEST(LocalDatabase, SecondProcessOnTheSameFolderIsRefused)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    data.local().execute("insert into pacient (id, fio) values (7, 'kept')");
    // From the process that holds the folder, isHeldElsewhere must report false.
    EXPECT_TRUE(db::EmbeddedServer::isHeldElsewhere(folder.path()) == false);

    // Another program on the same folder: the command-line tool must refuse and change nothing.
    QProcess other;
    other.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"),
                {"--folder", folder.path(), "servers", "set", "--id", "3", "--host", "h", "--port", "1", "--user", "u",
                 "--password", "p", "--database", "d", "--site", "s"});
    // The wait is bounded at 60000 ms.
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_NE(other.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(other.readAllStandardError()).contains("in use by another program"));
    // The refused command must leave servlist empty, and the row inserted above must still be
    // there.
    EXPECT_EQ(data.local().query("select * from servlist").rowCount(), 0);
    EXPECT_EQ(data.local().query("select * from pacient").rowCount(), 1);
}

TEST(CentralConnection, AwkwardTextRoundTripsOnTheCentralServer)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    CentralDatabase central;
    // The password column holds the enciphered text, while setOperatorCredentials below gets the
    // plain text.
    central.run("insert into posred (id, user, pasword, fio) values (5, " + sql::text(kAwkward) + ", "
                + sql::text(cipher::encipherText(kAwkward)) + ", " + sql::text(kAwkward) + ")");
    data.setCentralParams(central.params());
    data.setOperatorCredentials(kAwkward, kAwkward);
    data.connectCentral();
    data.runOperatorQuery();
    ASSERT_TRUE(data.operatorRow().atRow());
    EXPECT_EQ(data.operatorRow().text("fio"), kAwkward);
    // The message must be stored with id_pos_cl 5, the id of the operator row inserted above.
    data.central().execute(data.operatorCall("station_reply", {kAwkward}));
    db::Result row = central.admin().query("select messag from message where id_pos_cl=5");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("messag"), kAwkward);
}

TEST(CentralConnection, ReconnectFailureShowsTheThreeLinesAndGoesOn)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    // U38 to U40 are set before the failure, and the dialog joins them with CRLF:
    // "U38\r\nU39\r\nU40".
    data.session().setU(38, "U38");
    data.session().setU(39, "U39");
    data.session().setU(40, "U40");
    data.openLocal();
    CentralDatabase central;
    db::RemoteParams params = central.params();
    data.setCentralParams(params);
    data.setOperatorCredentials("nobody", "x");
    // With the right server parameters the reconnect succeeds and shows nothing, even though the
    // operator "nobody" has no row.
    EXPECT_TRUE(data.reconnectCentral());
    EXPECT_TRUE(dialogs.shown().empty());

    params.password = "wrong";
    data.setCentralParams(params);
    EXPECT_FALSE(data.reconnectCentral());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "U38\r\nU39\r\nU40");
    // After the failed reconnect, the central connection throws on any query.
    EXPECT_THROW(data.central().query("select 1"), db::Error);
}

} // namespace
