#include "BackupFixture.h"

// Making backups: whole or none, killed or out of disk, and which of them rotation keeps.
namespace {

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
