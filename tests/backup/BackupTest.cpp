#include "LockHolder.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/EmbeddedServer.h"
#include "common/IniDocument.h"
#include "common/ZipArchive.h"
#include "station/backup/StationBackup.h"
#include "station/data/DataModule.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    QFile::remove(station.file("data/pacient.MYD"));
    QFile::remove(station.file("arh/a.zip"));
    const ToolRun restored = tool({"restore", "--from", second});
    ASSERT_EQ(restored.exitCode, 0) << qPrintable(restored.err);
    EXPECT_EQ(station.read("data/pacient.MYD"), scratchTable("pacient.MYD"));
    EXPECT_EQ(station.read("data/dan.MYD"), scratchTable("dan.MYD"));
    EXPECT_EQ(station.read("arh/a.zip"), "archive a");
    EXPECT_EQ(station.read("arh/b.zip"), "archive b");
    EXPECT_TRUE(QFileInfo(station.file("base/lang.ini")).isFile());
    // The folder as it was stays beside it.
    EXPECT_TRUE(QFileInfo(restored.out + "/base/tavrix.ini").isFile() || QFileInfo(restored.out + "/base").isDir());
    EXPECT_FALSE(QFileInfo::exists(restored.out + "/data/pacient.MYD"));
    EXPECT_FALSE(QFileInfo::exists(station.path() + ".restoring"));
    QDir(restored.out).removeRecursively();
}

TEST_F(Backups, RefusalsChangeNothing)
{
    const QString first = backup();
    station.write("arh/b.zip", "archive b");
    const QString second = backup();
    const QByteArray table = station.read("data/pacient.MYD");

    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* says;
    };
    QByteArray kept;
    auto flipByte = [&kept](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        kept = file.readAll();
        QByteArray changed = kept;
        changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x20);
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
        EXPECT_EQ(station.read("data/pacient.MYD"), table);
        EXPECT_FALSE(QFileInfo::exists(station.path() + ".restoring"));
        const QStringList beside =
            QDir(QFileInfo(station.path()).path())
                .entryList({QFileInfo(station.path()).fileName() + ".before-restore-*"}, QDir::Dirs);
        EXPECT_TRUE(beside.isEmpty());
    }
}

} // namespace
