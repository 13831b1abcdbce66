#include "BackupFixture.h"

// Restoring a backup: everything back, the old folder kept, refusals that change nothing,
// and a whole station after a restore killed at any moment.
namespace {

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

} // namespace
