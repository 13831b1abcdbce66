// The local database as storage: which tables are crash-safe, the one-time conversion of a
// folder from a release whose tables were all MyISAM (also when an earlier conversion was cut
// short), and what a start after a crash checks and clears.
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/EmbeddedServer.h"
#include "common/LocalTables.h"
#include "common/StationSettings.h"
#include "common/ZipArchive.h"
#include "station/backup/BackupManifest.h"
#include "station/data/DataModule.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// "Aria crash-safe", "Aria", "MyISAM" ...
std::string engineOf(db::Connection& local, const QString& table)
{
    db::Result r = local.query("select engine, create_options from information_schema.tables "
                               "where table_schema=database() and table_name='"
                               + table + "'");
    if (!r.next())
        return "missing";
    const bool crashSafe = r.text("create_options").contains("transactional=1");
    return (r.text("engine") + (crashSafe ? " crash-safe" : "")).toStdString();
}

// Runs statements on a program folder's local database in a process of its own (the build's
// database maker), which ends normally.
void runSql(const QString& programFolder, const QString& statements)
{
    QTemporaryDir work;
    QFile sql(work.filePath("statements.sql"));
    ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
    sql.write(statements.toUtf8());
    sql.close();
    QProcess mkdb;
    mkdb.start(ZENTOR_BUILD_DIR "/tools/mkdb", {programFolder, sql.fileName()});
    ASSERT_TRUE(mkdb.waitForFinished(60000));
    ASSERT_EQ(mkdb.exitCode(), 0) << mkdb.readAllStandardError().constData();
}

// A data/ folder as an older release made it: the shipped schema on MyISAM, then the given
// statements.
void makeOlderData(const TestFolder& folder, const QString& extraSql)
{
    QFile schema(ZENTOR_SOURCE_DIR "/assets/local/schema.sql");
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString older =
        QString::fromUtf8(schema.readAll()).replace("ENGINE=Aria TRANSACTIONAL=1 ROW_FORMAT=PAGE", "ENGINE=MyISAM");
    ASSERT_TRUE(QDir(folder.file("data")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder.file("data")));
    runSql(folder.path(), older + "\n" + extraSql);
}

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

ToolRun tool(const QString& folder, const QStringList& args)
{
    QProcess cli;
    cli.start(ZENTOR_BUILD_DIR "/station/zentor-cli", QStringList{"--folder", folder} + args);
    cli.waitForFinished(300000);
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

// Three patients, tests 1 to 3 of which the last was deleted: the next test must get id 4.
const QString kOlderRows = QStringLiteral(
    "insert into pacient (id, fio, sex) values (1, 'Иванова', 0), (2, 'O''Brien', 1), (3, 'Петров', 1);\n"
    "insert into dan (id_pac, data_pr, file_name) values (1, now(), 'a.zip'), (2, now(), 'b.zip'), "
    "(3, now(), 'c.zip');\n"
    "delete from dan where id=3;\n"
    "update ccub set nserv=4;\n");

TEST(LocalStorage, RowsThatOutliveARunAreOnTheCrashSafeEngine)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    for (const QString& table : local_tables::durable())
        EXPECT_EQ(engineOf(data.local(), table), "Aria crash-safe") << qPrintable(table);
    for (const QString& table : local_tables::scratch())
        EXPECT_NE(engineOf(data.local(), table), "Aria crash-safe") << qPrintable(table);
    // A table an update package adds is crash-safe without asking.
    data.local().execute("create table package_notes (n int)");
    EXPECT_EQ(engineOf(data.local(), "package_notes"), "Aria crash-safe");
}

// A folder whose database was made before the station kept the messages it showed gains their
// table, empty and crash-safe, at its next start.
TEST(LocalStorage, AFolderWithoutTheMessageArchiveGainsItAtTheStart)
{
    TestFolder folder;
    runSql(folder.path(), "drop table if exists message_archive;\n");
    if (HasFatalFailure())
        return;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    EXPECT_EQ(engineOf(data.local(), "message_archive"), "Aria crash-safe");
    EXPECT_EQ(data.local().query("select * from message_archive").rowCount(), 0);
}

// The folder of an older release, and the same folder as a conversion cut off by a kill or a
// power cut left it: some tables converted, rows gone, and the restore point made before it.
TEST(LocalStorage, AnOlderFolderIsConvertedOnceEvenAfterAConversionWasCutOff)
{
    for (const bool cutOff : {false, true}) {
        SCOPED_TRACE(cutOff ? "conversion cut off" : "older release");
        TestFolder folder;
        makeOlderData(folder, kOlderRows);
        if (HasFatalFailure())
            return;
        if (cutOff) {
            QTemporaryDir before;
            TestFolder::copyTree(folder.file("data"), before.filePath("data"));
            runSql(folder.path(),
                   "alter table pacient engine=Aria transactional=1;\n"
                   "delete from dan;\n");
            TestFolder::copyTree(before.filePath("data"), folder.file("data-before-conversion"));
        }
        // Opened by the tool: the embedded server serves one folder per process.
        const ToolRun listed = tool(folder.path(), {"servers", "list"});
        ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);

        for (const char* file : {"data/dan.MYD", "data/pacient.MYI", "data/ccub.frm.part"})
            EXPECT_FALSE(QFile::exists(folder.file(file))) << file;
        EXPECT_TRUE(QFile::exists(folder.file("data/dan.MAD")));
        EXPECT_FALSE(QFileInfo::exists(folder.file("data-before-conversion")));
        EXPECT_EQ(folder.read("data/.lock"), "closed\n");
        // Tests a and b are in the history; c's row was deleted before the conversion.
        for (const char* archive : {"arh/a.zip", "arh/b.zip", "arh/c.zip"})
            folder.write(archive, "archive");
        EXPECT_EQ(tool(folder.path(), {"archives", "unreferenced"}).out, "arh/c.zip\n");
    }
}

TEST(LocalStorage, AConvertedFolderKeepsEveryRowAndGivesNoIdTwice)
{
    TestFolder folder;
    makeOlderData(folder, kOlderRows);
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    for (const QString& table : local_tables::durable())
        EXPECT_EQ(engineOf(data.local(), table), "Aria crash-safe") << qPrintable(table);
    db::Result patients = data.local().query("select id, fio from pacient order by id");
    ASSERT_EQ(patients.rowCount(), 3);
    patients.seek(1);
    EXPECT_EQ(patients.text("fio"), "O'Brien");
    EXPECT_EQ(data.local().query("select * from vvod").rowCount(), 74);
    db::Result current = data.local().query("select nserv from ccub");
    ASSERT_TRUE(current.next());
    EXPECT_EQ(current.toInt("nserv"), 4);
    data.local().execute("insert into dan (id_pac, data_pr) values (1, now())");
    EXPECT_EQ(data.local().lastInsertId(), 4u) << "the deleted test's id must not be given again";
}

// A normal exit leaves the lock file saying "closed"; after a kill it still says "open", and the
// next start checks the durable tables and empties the scratch ones, keeping everything else.
TEST(LocalStorage, AStartAfterACrashEmptiesScratchTablesAndKeepsTheRest)
{
    TestFolder folder;
    runSql(folder.path(),
           "insert into temp_d (id) values (1);\n"
           "insert into pacient (id, fio) values (9, 'Сидоров');\n"
           "create table package_notes (n int);\n"
           "insert into package_notes values (5);\n");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(folder.read("data/.lock"), "closed\n");
    folder.write("data/.lock", "open\n");

    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    EXPECT_FALSE(db::EmbeddedServer::lastRunClosed());
    EXPECT_EQ(data.local().query("select * from temp_d").rowCount(), 0);
    EXPECT_EQ(data.local().query("select * from pacient where id=9").rowCount(), 1);
    EXPECT_EQ(data.local().query("select * from package_notes").rowCount(), 1);
    EXPECT_EQ(data.local().query("select * from vvod").rowCount(), 74);
    EXPECT_EQ(folder.read("data/.lock"), "open\n");
}

TEST(LocalStorage, ADamagedDurableTableIsRefusedBeforeAnythingIsWritten)
{
    TestFolder folder;
    QByteArray index = folder.read("data/pacient.MAI");
    ASSERT_GT(index.size(), 64);
    for (int i = 24; i < 64; ++i)
        index[i] = char(0xA5);
    folder.write("data/pacient.MAI", index);
    folder.write("data/.lock", "open\n");
    const QByteArray history = folder.read("data/dan.MAD");
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    try {
        data.openLocal();
        FAIL() << "a damaged register was opened";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("pacient")) << qPrintable(e.message());
    }
    EXPECT_THROW(data.openLocal(), db::Error) << "a second attempt in the same process is refused too";
    EXPECT_EQ(folder.read("data/dan.MAD"), history);
    EXPECT_EQ(folder.read("data/.lock"), "open\n");
}

// A backup an older release made holds MyISAM table files: it restores, and the restored
// station's first start converts them.
TEST(LocalStorage, ABackupOfAnOlderReleaseRestoresAndIsConverted)
{
    TestFolder older;
    makeOlderData(older, kOlderRows);
    if (HasFatalFailure())
        return;
    BackupManifest manifest;
    manifest.release = StationSettings(older.path()).release();
    manifest.made = QDateTime::currentDateTime();
    manifest.patients = 3;
    manifest.tests = 2;
    QList<zip::NewEntry> entries;
    for (const QFileInfo& file : QDir(older.file("data")).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (file.fileName() == ".lock")
            continue;
        entries << zip::NewEntry{"data/" + file.fileName(), file.filePath(), {}, false};
        const QByteArray sum =
            QCryptographicHash::hash(older.read("data/" + file.fileName()), QCryptographicHash::Sha256);
        manifest.entries.insert("data/" + file.fileName(), QString::fromLatin1(sum.toHex()));
    }
    entries << zip::NewEntry{BackupManifest::kEntryName, {}, manifest.toBytes(), false};
    QTemporaryDir backups;
    const QString backup = backups.filePath("zentor-backup-20240105-101500.zip");
    QString error;
    ASSERT_TRUE(zip::createWithEntries(backup, entries, &error)) << qPrintable(error);

    TestFolder station;
    // What a conversion cut off in the folder left stays with the old folder.
    station.write("data-before-conversion/pacient.frm", "stale");
    const ToolRun restored = tool(station.path(), {"restore", "--from", backup});
    ASSERT_EQ(restored.exitCode, 0) << qPrintable(restored.err);
    QDir(restored.out.trimmed()).removeRecursively();
    EXPECT_FALSE(QFileInfo::exists(station.file("data-before-conversion")));
    RecordingDialogs dialogs;
    DataModule data(station.path(), dialogs);
    data.openLocal();
    for (const QString& table : local_tables::durable())
        EXPECT_EQ(engineOf(data.local(), table), "Aria crash-safe") << qPrintable(table);
    EXPECT_EQ(data.local().query("select * from pacient").rowCount(), 3);
    EXPECT_EQ(data.local().query("select * from dan where file_name='b.zip'").rowCount(), 1);
}

// What a test cut off between its archive and its history row leaves, listed for the operator.
TEST(LocalStorage, ArchivesThatNoTestNamesAreListed)
{
    TestFolder folder;
    folder.write("arh/20241210 0905_1.zip", "stored test");
    folder.write("arh/20241210 0907_1.zip", "cut off");
    runSql(folder.path(), "insert into dan (id_pac, file_name) values (1, '20241210 0905_1.zip');");
    const ToolRun listed = tool(folder.path(), {"archives", "unreferenced"});
    ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    EXPECT_EQ(listed.out, "arh/20241210 0907_1.zip\n");
    EXPECT_EQ(tool(folder.path(), {"archives"}).exitCode, 2);
}

} // namespace
