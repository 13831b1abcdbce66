/*
 * Shared gtest fixture for the backup tests: it seeds a register database on a scratch folder
 * through this process's embedded server and copies the table files into a separate station
 * folder. It then runs the command-line tool as a child process against that station. backup()
 * runs the tool's backup subcommand into a temporary folder and returns its trimmed output;
 * scratchTable() gives the seeded bytes to compare against after a restore.
 */
#pragma once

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
        // The server is started on the scratch folder first, so the seeding data module opens its
        // database there rather than in the station folder.
        db::EmbeddedServer::start(scratch.path());
        DataModule seeding(scratch.path(), dialogs);
        seeding.openLocal();
        for (int id = 1; id <= 3; ++id)
            seeding.local().execute(QStringLiteral("insert into pacient (id, fio, beth, sex) values "
                                                   "(%1, 'Пациент %1', '1980-01-0%1', 1)")
                                        .arg(id));
        seeding.local().execute("insert into dan (id_pos, id_pac, data_pr, file_name) values (7, 1, now(), 'a.zip')");
        // Flushing makes the server write the tables to their files before they are copied.
        seeding.local().execute("flush tables");
        // Hidden files are included; only the server's .lock file stays behind.
        for (const QFileInfo& file : QDir(scratch.file("data")).entryInfoList(QDir::Files | QDir::Hidden))
            if (file.fileName() != ".lock") {
                // An existing table file is removed first because QFile::copy does not overwrite.
                QFile::remove(station.file("data/" + file.fileName()));
                ASSERT_TRUE(QFile::copy(file.filePath(), station.file("data/" + file.fileName())));
            }
        // The archive named by the dan row, so a backup has an archive to hold.
        station.write("arh/a.zip", "archive a");
    }

    ToolRun tool(const QStringList& args)
    {
        QProcess process;
        process.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"), QStringList{"--folder", station.path()} + args);
        // Waits at most 120 s; output is trimmed so it can serve as a path, while errors are kept
        // as they are.
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString backup()
    {
        const ToolRun run = tool({"backup", "--to", backups.path()});
        // EXPECT rather than ASSERT, so a failed backup still returns its output.
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        return run.out;
    }

    QByteArray scratchTable(const char* file) const { return scratch.read(QStringLiteral("data/") + file); }

    // scratch holds the seeded database, station is the folder the tool works on, and backups
    // receives the backups.
    TestFolder scratch;
    TestFolder station;
    QTemporaryDir backups;
    RecordingDialogs dialogs;
};
