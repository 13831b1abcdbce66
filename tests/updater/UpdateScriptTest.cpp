/*
 * Tests UpdateScript, which reads upd/update.ini in the program folder, runs its sections against
 * the folder and the local database, and returns 0 or 1. Failures write log rows keyed by a
 * section name and the current time. ScriptBench installs a FixedClock so that those keys end in
 * kStamp. Its run() clears upd/ and Jupdate.ini and then writes a fresh script and files before
 * each UpdateScript. The sections run in a fixed order, whatever order the script lists them in.
 */
#include "FixedClock.h"
#include "TestFolder.h"
#include "UpdaterFixtures.h"

#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/DbConnection.h"
#include "updater/FolderOps.h"
#include "updater/UpdateScript.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// The fixed clock's time in the form the log keys use: day, month and year joined by dots, and the
// hour without a leading zero.
const QString kStamp = QStringLiteral("12.12.2026 9:05:07");

// A program folder with its local database, a fixed clock and the script's parts.
struct ScriptBench {
    TestFolder folder;
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7))};
    std::unique_ptr<db::Connection> local;
    UpdaterTexts texts;
    RecordingView view;

    ScriptBench()
    {
        // The destructor resets the clock to nullptr, because this clock is a member that is
        // destroyed with the bench.
        Clock::setCurrent(&clock);
        local = openLocal(folder.path());
        folder.write("base/lang.ini", languageFile(14));
        texts = UpdaterTexts::load(folder.path(), QStringLiteral("ru"));
    }
    ~ScriptBench() { Clock::setCurrent(nullptr); }

    // Puts a fresh package into upd/ and runs its script.
    int run(const QByteArray& script, const std::map<QString, QByteArray>& files = {})
    {
        // Clears upd/ and Jupdate.ini so that no file or log row of an earlier run is seen.
        folderops::deleteFolder(folder.file("upd"), false, QString());
        QFile::remove(folder.file("Jupdate.ini"));
        folder.write("upd/update.ini", script);
        for (const auto& [name, content] : files)
            folder.write("upd/" + name, content);
        return UpdateScript(folder.path(), *local, texts, view).run();
    }
    // Returns the first column of the first row, or an empty string when the query yields no row.
    QString scalar(const QString& sql)
    {
        db::Result r = local->query(sql);
        return r.next() ? r.text(0, 0) : QString();
    }
};

TEST(UpdateScript, EveryFailureWritesItsLogRow)
{
    ScriptBench bench;
    bench.local->execute("create table t (v varchar(20))");
    struct Case {
        const char* what;
        QByteArray script;
        std::map<QString, QByteArray> files;
        QString key;
        QString value;
        int status;
    };
    // The key prefixes differ by section: "DelFile " with a space, "ExtrZip" and "Exec_sql" with
    // none, and lowercase "file_sql:" with a colon. Only the DelFile failure returns 0.
    const std::vector<Case> cases = {
        {"file not deleted",
         "[DelFile]\nkol=1\ns1=nofile.txt\n",
         {},
         "DelFile " + kStamp,
         "Невозможно удалить nofile.txt",
         0},
        {"archive not named, rest skipped",
         "[ExtrZip]\nkol=1\ns1=\n[CopyFile]\nkol=1\ns1=\n[Exec_sql]\nkol=1\ns1=\n",
         {},
         "ExtrZip" + kStamp,
         "(файл архива незадан",
         1},
        {"archive missing, rest skipped",
         "[ExtrZip]\nkol=1\ns1=none.zip\n[Exec_sql]\nkol=1\ns1=\n",
         {},
         "ExtrZip" + kStamp,
         "(Ошибка распаковки архиваnone.zip",
         1},
        {"copy failed",
         "[CopyFile]\nkol=1\ns1=nofolder/a.txt\n",
         {{"nofolder/a.txt", "a"}},
         "CopyFile" + kStamp,
         "Невозможно скопировать файл: nofolder/a.txt",
         1},
        {"empty statement", "[Exec_sql]\nkol=1\ns1=\n", {}, "Exec_sql" + kStamp, "Запрос пустой", 1},
        {"statement failed",
         "[exec_SQL]\nKOL=1\ns1=insert into nosuch values (1)\n",
         {},
         "Exec_sql" + kStamp,
         "Не выполнен скрипт: insert into nosuch values (1)",
         1},
        {"empty file name", "[File_sql]\nkol=1\ns1=\n", {}, "file_sql:" + kStamp, "Запрос пустой", 1},
        {"file missing", "[File_sql]\nkol=1\ns1=x.sql\n", {}, "file_sql:" + kStamp, "Нет файла скрипта: x.sql", 1},
        {"file failed",
         "[File_sql]\nkol=1\ns1=bad.sql\n",
         {{"bad.sql", "update nosuch set a=1"}},
         "file_sql:" + kStamp,
         "Не выполнен скрипт: bad.sql",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bench.run(c.script, c.files), c.status);
        const std::map<QString, QString> expected{{c.key, c.value}};
        // Each run leaves exactly its own single row.
        EXPECT_EQ(logEntries(bench.folder.path()), expected);
    }
    EXPECT_FALSE(bench.view.busy);
}

TEST(UpdateScript, SectionsRunInTheirFixedOrder)
{
    ScriptBench bench;
    TestFolder& f = bench.folder;
    f.write("old.txt", "old");
    f.write("img/x.bmp", "old picture");
    f.write("olddir/sub/deep.txt", "x");
    f.write("olddir/readonly.txt", "x");
    QFile::setPermissions(f.file("olddir/readonly.txt"), QFileDevice::ReadOwner);
    f.write("outside-target.txt", "must survive");
    // A link inside olddir points at a file outside it; deleting olddir must remove the link and
    // leave the target.
    QFile::link(f.file("outside-target.txt"), f.file("olddir/link"));
    f.write("new/stale.txt", "x");
    writeZip(f.file("pack.zip"), {{"img/x.bmp", "new picture"}, {"base/y.txt", "from zip"}, {"tavrix", "updater"}});
    QByteArray cp1251 = "insert into applied values ('" + codepage::toCp1251("Ковш") + "')";
    QByteArray utf16 = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(
        QStringLiteral("insert into applied values ('Ёж');\ninsert into applied values ('two')"));
    // The sections are listed out of order: the script runs them in its own.
    const QByteArray script = "[File_sql]\nkol=3\ns1=bom8.sql\ns2=cp.sql\ns3=wide.sql\n"
                              "[Exec_sql]\nkol=1\ns1=create table applied (v varchar(20))\n"
                              "[CopyFile]\nkol=3\ns1=base/y.txt\ns2=absent.txt\ns3=zentor.dat\n"
                              "[ExtrZip]\nkol=1\ns1=pack.zip\n"
                              "[CreateDir]\nkol=1\ns1=new/deep/er\n"
                              "[DelDir]\nkol=2\ns1=olddir\ns2=new\n"
                              "[DelFile]\nkol=2\ns1=old.txt\ns2=img\\x.bmp\n";
    // SQL files arrive in three encodings: UTF-8 with a BOM, the Windows code page, and UTF-16LE
    // with a BOM. All of them decode to the same text in the table.
    const int status = bench.run(script,
                                 {{"pack.zip", f.read("pack.zip")},
                                  {"base/y.txt", "from copy"},
                                  {"zentor.dat", "data"},
                                  {"bom8.sql", "\xEF\xBB\xBFinsert into applied values ('Щука')"},
                                  {"cp.sql", cp1251},
                                  {"wide.sql", utf16}});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(logEntries(f.path()).empty());
    EXPECT_FALSE(QFile::exists(f.file("old.txt")));
    EXPECT_FALSE(QFile::exists(f.file("olddir")));
    EXPECT_EQ(f.read("outside-target.txt"), "must survive");
    EXPECT_TRUE(QDir(f.file("new/deep/er")).exists());
    EXPECT_FALSE(QFile::exists(f.file("new/stale.txt")));
    EXPECT_EQ(f.read("img/x.bmp"), "new picture");
    EXPECT_EQ(f.read("base/y.txt"), "from copy");
    EXPECT_EQ(f.read("zentor.dat"), "data");
    // absent.txt is not in the package; its copy failing still leaves the status at 0.
    EXPECT_FALSE(QFile::exists(f.file("absent.txt")));
    EXPECT_EQ(f.read("tavrix.new"), "updater");
    db::Result applied = bench.local->query("select v from applied order by v");
    QStringList values;
    while (applied.next())
        values << applied.text("v");
    // Rows appear in the database's text order.
    EXPECT_EQ(values, QStringList({"two", "Ёж", "Ковш", "Щука"}));
    // The trace holds the text of the last SQL file.
    EXPECT_EQ(QString::fromUtf8(f.read("errror1.txt")),
              "insert into applied values ('Ёж');\ninsert into applied values ('two')");
    EXPECT_EQ(bench.view.statuses, QStringList({"t11", "t13"}));
    // The view is marked busy once per run and not busy at its end.
    EXPECT_EQ(bench.view.busyCount, 1);
    EXPECT_FALSE(bench.view.busy);
}

TEST(UpdateScript, KolTwoWithOnlyTheFirstEntry)
{
    ScriptBench bench;
    bench.folder.write("a.txt", "a");
    bench.folder.write("upd/ok.sql", "insert into t values ('file')");
    // With kol=2 and only s1 present, the missing s2 reads as an empty entry. DelFile logs a
    // name-less failure, and both SQL sections log an empty statement, while each s1 still runs.
    const QByteArray script = "[DelFile]\nkol=2\ns1=a.txt\n"
                              "[Exec_sql]\nkol=2\ns1=create table t (v varchar(20))\n"
                              "[File_sql]\nkol=2\ns1=ok.sql\n";
    EXPECT_EQ(bench.run(script, {{"ok.sql", "insert into t values ('file')"}}), 1);
    EXPECT_FALSE(QFile::exists(bench.folder.file("a.txt")));
    EXPECT_EQ(bench.scalar("select v from t"), "file");
    const std::map<QString, QString> expected{{"DelFile " + kStamp, "Невозможно удалить"},
                                              {"Exec_sql" + kStamp, "Запрос пустой"},
                                              {"file_sql:" + kStamp, "Запрос пустой"}};
    EXPECT_EQ(logEntries(bench.folder.path()), expected);

    // A deletion failure alone leaves the pass successful.
    EXPECT_EQ(bench.run("[DelFile]\nkol=2\ns1=absent.txt\n"), 0);
}

TEST(UpdateScript, TwoFailuresInOneSecondKeepTheLater)
{
    ScriptBench bench;
    // Both failures get the same key within the fixed second, so the second row replaces the
    // first.
    EXPECT_EQ(bench.run("[Exec_sql]\nkol=2\ns1=select * from first_missing\ns2=select * from second_missing\n"), 1);
    const std::map<QString, QString> expected{
        {"Exec_sql" + kStamp, "Не выполнен скрипт: select * from second_missing"}};
    EXPECT_EQ(logEntries(bench.folder.path()), expected);
}

TEST(UpdateScript, EachStatementGetsAFreshUtf8Connection)
{
    ScriptBench bench;
    // The bench's own connection is set to latin1; the next two inserts show that each statement
    // uses a new connection with a utf8 client character set.
    bench.local->execute("set names latin1");
    // A statement longer than the old reader's 2047 characters runs whole, never cut.
    const QByteArray script = "[Exec_sql]\nkol=4\n"
                              "s1=create table c (id bigint, cs varchar(20), t text)\n"
                              "s2=insert into c (id, cs) select connection_id(), @@character_set_client\n"
                              "s3=insert into c (id, cs) select connection_id(), @@character_set_client\n"
                              "s4=insert into c (id, t) values (0, '"
        + QByteArray(3000, 'x') + "')\n";
    EXPECT_EQ(bench.run(script), 0);
    // Two distinct connection ids, one per insert statement.
    EXPECT_EQ(bench.scalar("select count(distinct id) from c where id > 0"), "2");
    EXPECT_EQ(bench.scalar("select count(*) from c where cs like 'utf8%'"), "2");
    EXPECT_EQ(bench.scalar("select length(t) from c where id = 0"), "3000");
}

TEST(UpdateScript, ScriptInTheWindowsCodePage)
{
    ScriptBench bench;
    // The script bytes are in the Windows code page, and the value must reach the table as the
    // same Cyrillic word.
    const QByteArray script = "[Exec_sql]\nkol=2\ns1=create table w (v varchar(20))\ns2=insert into w values ('"
        + codepage::toCp1251("Ковш") + "')\n";
    EXPECT_EQ(bench.run(script), 0);
    EXPECT_EQ(bench.scalar("select v from w"), "Ковш");
}

TEST(UpdateScript, PathsStayInsideTheProgramFolder)
{
    ScriptBench bench;
    // A sibling folder of the program folder, named outside-<folder name>, with a file that must
    // survive every case.
    const QString outside =
        QDir(bench.folder.path()).absoluteFilePath("../outside-" + QDir(bench.folder.path()).dirName());
    QDir().mkpath(outside);
    QFile marker(outside + "/keep.txt");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("keep");
    marker.close();
    const QString rel = "../" + QFileInfo(outside).fileName();
    writeZip(bench.folder.file("evil.zip"), {{"fine.txt", "x"}, {"../escaped.txt", "x"}});
    struct Case {
        QByteArray script;
        QString key;
    };
    const std::vector<Case> cases = {
        {"[DelFile]\nkol=1\ns1=" + rel.toUtf8() + "/keep.txt\n", "DelFile " + kStamp},
        {"[DelDir]\nkol=1\ns1=" + rel.toUtf8() + "\n", "DelDir" + kStamp},
        {"[DelDir]\nkol=1\ns1=.\n", "DelDir" + kStamp},
        {"[CopyFile]\nkol=1\ns1=../escaped.txt\n", "CopyFile" + kStamp},
        {"[File_sql]\nkol=1\ns1=../../x.sql\n", "file_sql:" + kStamp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        EXPECT_EQ(bench.run(c.script), 1);
        const auto log = logEntries(bench.folder.path());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.begin()->first, c.key);
        // Every escaping path is refused with the same message and status 1.
        EXPECT_TRUE(log.begin()->second.startsWith("Путь вне папки программы: "));
    }
    // An archive with an entry outside is refused as a whole.
    EXPECT_EQ(bench.run("[ExtrZip]\nkol=1\ns1=evil.zip\n", {{"evil.zip", bench.folder.read("evil.zip")}}), 1);
    EXPECT_TRUE(logEntries(bench.folder.path()).begin()->second.startsWith("(Ошибка распаковки архиваevil.zip"));
    EXPECT_FALSE(QFile::exists(bench.folder.file("fine.txt")));
    EXPECT_FALSE(QFile::exists(QFileInfo(bench.folder.path()).dir().filePath("escaped.txt")));
    // An empty folder entry deletes nothing.
    EXPECT_EQ(bench.run("[DelDir]\nkol=1\ns1=\n"), 0);
    EXPECT_TRUE(QFile::exists(bench.folder.file("base/tavrix.ini")));
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
    QDir(outside).removeRecursively();
}

TEST(UpdateScript, MissingScriptIsASuccessfulPass)
{
    ScriptBench bench;
    folderops::deleteFolder(bench.folder.file("upd"), false, QString());
    // With no upd folder the pass succeeds and shows no status.
    EXPECT_EQ(UpdateScript(bench.folder.path(), *bench.local, bench.texts, bench.view).run(), 0);
    EXPECT_TRUE(bench.view.statuses.isEmpty());
}

} // namespace
