/*
 * Builds a station folder whose two server entries both point at one central database, one web
 * host and one FTP server. It signs an update package one version above the installed one, holding
 * a copy step, an SQL statement and an 8 MB file. The view's progress callback destroys the FTP
 * server once progress reaches 5 percent. The chain must then still start the station with no
 * dialog and one log entry about the broken download. It must leave the version, the folder and
 * the database untouched.
 */
#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "UpdaterFixtures.h"

#include "common/Dialogs.h"
#include "common/IniDocument.h"
#include "updater/UpdateChain.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The package server goes away in the middle of a download: the chain ends as at any download
// error (logged, the station started), and nothing of the package reaches the program folder.
TEST(PackageDrop, ServerLostMidDownloadAppliesNothing)
{
    TestApplication::ensure();
    TestFolder folder;
    auto local = openLocal(folder.path());
    CentralDatabase central;
    QTemporaryDir ftpRoot;
    QDir().mkpath(ftpRoot.filePath("diag/update"));
    auto ftp = std::make_unique<FtpServer>(ftpRoot.path());
    WebHost web;
    // Entries 0 and 1 are identical, so switching to the other server cannot complete the download
    // either.
    for (int id : {0, 1})
        storeServer(*local,
                    ServerEntry{id, central.params(), web.up(), ftp->host(), FtpServer::kUser, FtpServer::kPassword,
                                "/diag/update"});
    installStandInStation(folder.path());
    folder.write("base/lang.ini", languageFile(14));
    const UpdaterTexts texts = UpdaterTexts::load(folder.path(), "ru");
    const QString ver = ini::readString(folder.file("base/tavrix.ini"), "Options", "ver", "none");
    // The package must carry the name of the version one above the installed one.
    const QString next = QString::number(ver.toInt() + 1);
    writeZip(ftpRoot.filePath("diag/update/" + next + ".zip"),
             {{"update.ini",
               "[CopyFile]\nkol=1\ns1=base/new.txt\n[Exec_sql]\nkol=1\n"
               "s1=create table applied (v int)\n"},
              {"base/new.txt", "from the package"},
              {"img/bulk.bin", randomBytes(8'000'000)}});
    signPackage(ftpRoot.filePath("diag/update/" + next + ".zip"));

    RecordingView view;
    view.onProgress = [&](int percent) {
        // Checking ftp makes the server go away only once, and the null pointer afterwards shows
        // the drop happened.
        if (percent >= 5 && ftp)
            ftp.reset();
    };
    RecordingDialogs dialogs;
    UpdateChain chain(folder.path(), texts, view, dialogs);
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StationStarted);

    EXPECT_FALSE(ftp);
    // The installed version is unchanged because the package was never applied.
    EXPECT_EQ(ini::readString(folder.file("base/tavrix.ini"), "Options", "ver", "none"), ver);
    const auto log = logEntries(folder.path());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log.begin()->second.startsWith("Download of " + next + ".zip broke off"))
        << qPrintable(log.begin()->second);
    EXPECT_EQ(view.statuses.last(), "t5");
    EXPECT_TRUE(stationStarted(folder.path()));
    // Nothing of the package: no half file in upd/, no copied file, no statement run.
    EXPECT_FALSE(QFile::exists(folder.file("upd/up.zip")));
    EXPECT_FALSE(QFile::exists(folder.file("upd/update.ini")));
    EXPECT_FALSE(QFile::exists(folder.file("base/new.txt")));
    // The package's create table statement was not run on the local database.
    EXPECT_EQ(local->query("show tables like 'applied'").rowCount(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
