#include "LockHolder.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/EmbeddedServer.h"
#include "common/IniDocument.h"
#include "common/ZipArchive.h"
#include "station/backup/StationBackup.h"
#include "station/data/DataModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <random>

namespace {

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

// A station folder whose register was written by this process on a scratch folder and copied
// in, so the tool, a process of its own, can take the station's folder as an operator's would.
class Backups : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::EmbeddedServer::start(scratch.path());
        DataModule seeding(scratch.path(), dialogs);
        seeding.openLocal();
        for (int id = 1; id <= 3; ++id)
            seeding.local().execute(QStringLiteral("insert into pacient (id, fio, beth, sex) values "
                                                   "(%1, 'Пациент %1', '1980-01-0%1', 1)")
                                        .arg(id));
        seeding.local().execute("insert into dan (id_pos, id_pac, data_pr, file_name) values (7, 1, now(), 'a.zip')");
        seeding.local().execute("flush tables");
        for (const QFileInfo& file : QDir(scratch.file("data")).entryInfoList(QDir::Files | QDir::Hidden))
            if (file.fileName() != ".lock") {
                QFile::remove(station.file("data/" + file.fileName()));
                ASSERT_TRUE(QFile::copy(file.filePath(), station.file("data/" + file.fileName())));
            }
        station.write("arh/a.zip", "archive a");
    }

    ToolRun tool(const QStringList& args)
    {
        QProcess process;
        process.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"), QStringList{"--folder", station.path()} + args);
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString backup()
    {
        const ToolRun run = tool({"backup", "--to", backups.path()});
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        return run.out;
    }

    QByteArray scratchTable(const char* file) const { return scratch.read(QStringLiteral("data/") + file); }

    TestFolder scratch;
    TestFolder station;
    QTemporaryDir backups;
    RecordingDialogs dialogs;
};

TEST_F(Backups, ARestoreBringsBackTheRegisterAndEveryArchiveKeepingTheOldFolder)
{
    const QString first = backup();
    station.write("arh/b.zip", "archive b");
    const QString second = backup();
    ASSERT_NE(first, second);

    // The second backup refers to the archive the first one holds instead of copying it again.
    const BackupManifest manifest = station_backup::verify(second);
    EXPECT_EQ(manifest.patients, 3);
    EXPECT_EQ(manifest.tests, 1);
    EXPECT_EQ(manifest.archives.value("a.zip").holder, QFileInfo(first).fileName());
    EXPECT_EQ(manifest.archives.value("b.zip").holder, QFileInfo(second).fileName());
    QStringList names;
    QString error;
    ASSERT_TRUE(zip::entries(second, &names, &error));
    EXPECT_FALSE(names.contains("arh/a.zip"));
    EXPECT_TRUE(names.contains("arh/b.zip"));

    // The operator loses the register's table and an archive.
    QFile::remove(station.file("data/pacient.MAD"));
    QFile::remove(station.file("arh/a.zip"));
    const ToolRun restored = tool({"restore", "--from", second});
    ASSERT_EQ(restored.exitCode, 0) << qPrintable(restored.err);
    EXPECT_EQ(station.read("data/pacient.MAD"), scratchTable("pacient.MAD"));
    EXPECT_EQ(station.read("data/dan.MAD"), scratchTable("dan.MAD"));
    EXPECT_EQ(station.read("arh/a.zip"), "archive a");
    EXPECT_EQ(station.read("arh/b.zip"), "archive b");
    EXPECT_TRUE(QFileInfo(station.file("base/lang.ini")).isFile());
    // The folder as it was stays beside it.
    EXPECT_TRUE(QFileInfo(restored.out + "/base/tavrix.ini").isFile() || QFileInfo(restored.out + "/base").isDir());
    EXPECT_FALSE(QFileInfo::exists(restored.out + "/data/pacient.MAD"));
    EXPECT_FALSE(QFileInfo::exists(station.path() + ".restoring"));
    QDir(restored.out).removeRecursively();
}

TEST_F(Backups, RefusalsChangeNothing)
{
    const QString first = backup();
    station.write("arh/b.zip", "archive b");
    const QString second = backup();
    const QByteArray table = station.read("data/pacient.MAD");

    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* says;
    };
    QByteArray kept;
    // The byte in the middle of the stored bytes of the backup's largest entry: a byte of a local
    // header's date, say, would spoil nothing a restore reads.
    auto flipByte = [&kept](const QString& path) {
        QProcess locate;
        locate.start("python3",
                     {"-c",
                      "import sys, zipfile, struct\n"
                      "z = zipfile.ZipFile(sys.argv[1])\n"
                      "i = max(z.infolist(), key=lambda i: i.compress_size)\n"
                      "f = open(sys.argv[1], 'rb'); f.seek(i.header_offset)\n"
                      "h = f.read(30); n, e = struct.unpack('<HH', h[26:30])\n"
                      "print(i.header_offset + 30 + n + e + i.compress_size // 2)\n",
                      path});
        ASSERT_TRUE(locate.waitForFinished());
        bool number = false;
        const qsizetype at = locate.readAllStandardOutput().trimmed().toLongLong(&number);
        ASSERT_TRUE(number);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        kept = file.readAll();
        QByteArray changed = kept;
        changed[at] = char(changed[at] ^ 0x20);
        file.seek(0);
        file.write(changed);
    };
    auto putBack = [&kept](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kept);
    };
    std::unique_ptr<LockHolder> holder;
    const Case cases[] = {
        {"a byte changed in the backup", [&] { flipByte(second); }, [&] { putBack(second); }, "damaged"},
        {"a byte changed in the earlier backup it needs", [&] { flipByte(first); }, [&] { putBack(first); },
         "earlier backup"},
        {"the earlier backup gone", [&] { QFile::rename(first, first + ".away"); },
         [&] { QFile::rename(first + ".away", first); }, "missing or damaged"},
        {"a newer station made it",
         [&] { ini::writeString(station.file("base/tavrix.ini"), "Options", "ver", "20100"); },
         [&] { ini::writeString(station.file("base/tavrix.ini"), "Options", "ver", "20101"); }, "newer station"},
        {"a station holds the folder",
         [&] { holder = std::make_unique<LockHolder>(db::EmbeddedServer::lockPath(station.path())); },
         [&] { holder.reset(); }, "is using"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const ToolRun run = tool({"restore", "--from", second});
        c.mend();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << qPrintable(run.err);
        EXPECT_EQ(station.read("data/pacient.MAD"), table);
        EXPECT_FALSE(QFileInfo::exists(station.path() + ".restoring"));
        const QStringList beside =
            QDir(QFileInfo(station.path()).path())
                .entryList({QFileInfo(station.path()).fileName() + ".before-restore-*"}, QDir::Dirs);
        EXPECT_TRUE(beside.isEmpty());
    }
}

// The station the window starts to restore waits for the closing one; a restore started while
// the folder is held goes ahead as soon as it is left, and only then.
TEST_F(Backups, ARestoreThatWaitsGoesAheadOnceTheFolderIsLeft)
{
    const QString made = backup();
    station.write("arh/later.zip", "made after the backup");
    auto holder = std::make_unique<LockHolder>(db::EmbeddedServer::lockPath(station.path()));
    QProcess restoring;
    restoring.setReadChannel(QProcess::StandardError);
    restoring.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"),
                    {"--folder", station.path(), "restore", "--from", made, "--wait", "600"});
    ASSERT_TRUE(restoring.waitForStarted());
    QString said;
    while (!said.contains("waiting for the station") && restoring.waitForReadyRead(120000))
        said += QString::fromUtf8(restoring.readAllStandardError());
    ASSERT_TRUE(said.contains("waiting for the station")) << qPrintable(said);
    EXPECT_EQ(restoring.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(station.file("arh/later.zip")));
    holder.reset();
    ASSERT_TRUE(restoring.waitForFinished(120000));
    EXPECT_EQ(restoring.exitCode(), 0) << restoring.readAllStandardError().constData();
    EXPECT_FALSE(QFileInfo::exists(station.file("arh/later.zip")));
    EXPECT_TRUE(QFileInfo::exists(station.file("arh/a.zip")));
    const QString kept = QString::fromUtf8(restoring.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(QFileInfo::exists(kept + "/arh/later.zip"));
    QDir(kept).removeRecursively();
}

// A backup killed at any moment leaves the earlier backups as they were and nothing that looks
// like a whole backup but is not; the next backup clears what the killed one left.
TEST_F(Backups, KilledAtRandomMomentsLeavesOnlyWholeBackups)
{
    for (int n = 0; n < 4; ++n)
        station.write(QStringLiteral("arh/big%1.zip").arg(n), QByteArray(4'000'000, char('a' + n)));
    QElapsedTimer clock;
    clock.start();
    const QString whole = backup();
    const qint64 duration = std::max<qint64>(clock.elapsed(), 50);
    std::mt19937 random(20261213);
    for (int kill = 0; kill < 20; ++kill) {
        // Each killed backup has a new archive to copy, so it has real work to be caught in.
        station.write(QStringLiteral("arh/new%1.zip").arg(kill), QByteArray(2'000'000, char('k')));
        QProcess process;
        process.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"),
                      {"--folder", station.path(), "backup", "--to", backups.path()});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(std::uniform_int_distribution<qint64>(0, duration * 6 / 5)(random));
        process.kill();
        process.waitForFinished();
    }
    // Whatever carries a backup's name is a whole backup; the writer's temporary files do not.
    for (const QString& name : QDir(backups.path()).entryList({"zentor-backup-*.zip"}, QDir::Files)) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_NO_THROW(station_backup::verify(QDir(backups.path()).filePath(name)));
    }
    EXPECT_NO_THROW(station_backup::verify(whole));
    const QString after = backup();
    EXPECT_NO_THROW(station_backup::verify(after));
    EXPECT_EQ(QDir(backups.path()).entryList({".staging-*", "*.zip.*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

// A disk that fills up during a backup: the tool says so and leaves nothing carrying a backup's
// name; the next backup, with room again, clears what the failed one left. The full disk is a
// limit on the size of the files the tool may write (SIGXFSZ ignored, so writes fail as they do
// on a full disk).
TEST_F(Backups, AFullDiskIsReportedAndLeavesNoBackupBehind)
{
    station.write("arh/big.zip", QByteArray(3'000'000, 'z'));
    QProcess process;
    process.start("sh",
                  {"-c", "trap '' XFSZ; exec prlimit --fsize=1000000 \"$@\"", "sh", ZENTOR_STATION_DIR "/zentor-cli",
                   "--folder", station.path(), "backup", "--to", backups.path()});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << qPrintable(err);
    EXPECT_TRUE(err.contains("zentor-cli: ")) << qPrintable(err);
    EXPECT_EQ(QDir(backups.path()).entryList({"zentor-backup-*.zip"}, QDir::Files), QStringList());

    EXPECT_NO_THROW(station_backup::verify(backup()));
    EXPECT_EQ(QDir(backups.path()).entryList({".staging-*", "*.zip.*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

// A restore killed after its swap, before it put the old folder aside, leaves that old station
// at "<folder>.restoring"; the next restore keeps it as well as its own old folder, in the same
// second, each under a name of its own.
TEST_F(Backups, ARestoreAfterOneKilledAtItsSwapKeepsBothOldFolders)
{
    const QString made = backup();
    const QString leftover = station.path() + ".restoring";
    ASSERT_TRUE(QDir().mkpath(leftover + "/arh"));
    QFile left(leftover + "/arh/left-by-the-killed-restore.zip");
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();

    const ToolRun run = tool({"restore", "--from", made});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    const QDir beside = QFileInfo(station.path()).dir();
    const QStringList kept = beside.entryList({QFileInfo(station.path()).fileName() + ".before-restore-*"}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 2) << qPrintable(kept.join(' '));
    int holdingTheLeftover = 0;
    for (const QString& name : kept) {
        holdingTheLeftover += QFileInfo::exists(beside.filePath(name) + "/arh/left-by-the-killed-restore.zip");
        QDir(beside.filePath(name)).removeRecursively();
    }
    EXPECT_EQ(holdingTheLeftover, 1);
}

// A restore killed at any moment leaves a whole station at the folder's path, the old one or the
// restored one, and the next restore settles what the killed one left beside it.
TEST_F(Backups, RestoreKilledAtRandomMomentsLeavesAWholeStation)
{
    for (int n = 0; n < 3; ++n)
        station.write(QStringLiteral("arh/big%1.zip").arg(n), QByteArray(4'000'000, char('a' + n)));
    const QString made = backup();
    const QDir beside = QFileInfo(station.path()).dir();
    const QString stem = QFileInfo(station.path()).fileName();
    auto removeKeptFolders = [&] {
        for (const QString& name : beside.entryList({stem + ".before-restore-*"}, QDir::Dirs))
            QDir(beside.filePath(name)).removeRecursively();
    };
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(tool({"restore", "--from", made}).exitCode, 0);
    const qint64 duration = std::max<qint64>(clock.elapsed(), 50);
    std::mt19937 random(20261214);
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        station.write("arh/only-in-the-old.zip", "old");
        QProcess process;
        process.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"),
                      {"--folder", station.path(), "restore", "--from", made});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(std::uniform_int_distribution<qint64>(0, duration * 6 / 5)(random));
        process.kill();
        process.waitForFinished();
        // Old or restored, the station at the path is whole.
        EXPECT_TRUE(QFileInfo(station.file("base/lang.ini")).isFile());
        EXPECT_TRUE(QFileInfo(station.file("data/pacient.MAD")).isFile());
        EXPECT_EQ(station.read("arh/big2.zip").size(), 4'000'000);
        removeKeptFolders();
    }
    const ToolRun last = tool({"restore", "--from", made});
    EXPECT_EQ(last.exitCode, 0) << qPrintable(last.err);
    EXPECT_FALSE(QFileInfo::exists(station.path() + ".restoring"));
    EXPECT_FALSE(QFileInfo::exists(station.file("arh/only-in-the-old.zip")));
    removeKeptFolders();
}

// The station backs up on closing when the newest backup is older than the setting, and rotation
// keeps the newest of each day, week and month it is asked to keep, with what those refer to.
TEST(BackupRotation, KeepsTheNewestOfEachPeriodAndWhatTheyReferTo)
{
    QTemporaryDir folder;
    station_backup::Settings settings;
    settings.folder = folder.path();
    settings.keepDaily = 2;
    settings.keepWeekly = 1;
    settings.keepMonthly = 2;
    // Backups made on these days (newest first); the one of 2026-10-05 holds an archive that the
    // newest refers to.
    const char* days[] = {"2026-12-12", "2026-12-12", "2026-12-11", "2026-12-09",
                          "2026-11-20", "2026-10-05", "2026-09-01"};
    QStringList names;
    for (int i = 0; const char* day : days) {
        BackupManifest manifest;
        manifest.release = "20101";
        manifest.made = QDateTime(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(10, 0).addSecs(-i));
        const QString name = QStringLiteral("zentor-backup-%1.zip").arg(++i);
        if (i == 1)
            manifest.archives.insert("a.zip", {"00", "zentor-backup-6.zip"});
        QString error;
        ASSERT_TRUE(zip::createWithEntries(
            folder.filePath(name),
            {zip::NewEntry{QString::fromLatin1(BackupManifest::kEntryName), {}, manifest.toBytes(), false}}, &error))
            << qPrintable(error);
        names << name;
    }
    EXPECT_FALSE(station_backup::isDue(settings, QDateTime(QDate(2026, 12, 12), QTime(20, 0))));
    EXPECT_TRUE(station_backup::isDue(settings, QDateTime(QDate(2026, 12, 13), QTime(10, 0))));
    settings.automatic = false;
    EXPECT_FALSE(station_backup::isDue(settings, QDateTime(QDate(2027, 1, 1), QTime(10, 0))));

    station_backup::rotate(settings);
    // Days: the newest of 12.12 and of 11.12; week: the 12.12 one; months: December's and
    // November's newest; and the October one the newest refers to.
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::Files, QDir::Name),
        QStringList({"zentor-backup-1.zip", "zentor-backup-3.zip", "zentor-backup-5.zip", "zentor-backup-6.zip"}));
}

} // namespace
