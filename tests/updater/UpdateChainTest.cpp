/*
 * Tests UpdateChain::run end to end. The chain is backed by a loopback package server, a web host
 * that is up or down, and a real central database. Each test builds a ChainBench program folder,
 * publishes signed zip packages named by version into the server's folder, runs the chain, and
 * then checks several results: the ver setting, the rows the package scripts inserted, the
 * versions and statuses the view recorded, the dialogs shown, the log rows, and whether the
 * station was started. Packages are fetched by consecutive version numbers after the folder's ver,
 * so the first missing number ends the chain.
 */
#include "CentralServer.h"
#include "HttpStatusServer.h"
#include "RecordingDialogs.h"
#include "TestCertificates.h"
#include "TestFolder.h"
#include "UpdaterFixtures.h"

#include "common/Dialogs.h"
#include "common/IniDocument.h"
#include "common/PackageSignature.h"
#include "updater/UpdateChain.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder whose server list points at a loopback package server, web host and a real
// central database, with the stand-in station and numbered status texts.
struct ChainBench {
    // Program folder that the chain updates; its base/tavrix.ini holds the version and its local
    // database holds the server list.
    TestFolder folder;
    // Root of the package server; packages go under diag/update, which the server entries name as
    // "/diag/update".
    QTemporaryDir ftpRoot;
    std::unique_ptr<db::Connection> local;
    std::unique_ptr<CentralDatabase> central;
    std::unique_ptr<FtpServer> ftp;
    WebHost web;
    UpdaterTexts texts;
    RecordingView view;
    RecordingDialogs dialogs;

    // Site address stored in every server entry; whether it answers decides if the chain gets past
    // its site check.
    QString site;

    // siteUp false stores an address that does not answer, for the test that expects the chain to
    // stop before downloading.
    explicit ChainBench(bool siteUp = true)
    {
        TestApplication::ensure();
        local = openLocal(folder.path());
        central = std::make_unique<CentralDatabase>();
        QDir().mkpath(ftpRoot.filePath("diag/update"));
        // The site must be chosen before serve(), because serve() writes it into the server
        // entries.
        site = siteUp ? web.up() : web.down();
        serve();
        installStandInStation(folder.path());
        // The statuses and dialog texts that the tests compare, such as t5, t7\r\nt8 and t14, come
        // from the texts loaded here for "ru".
        folder.write("base/lang.ini", languageFile(14));
        texts = UpdaterTexts::load(folder.path(), "ru");
    }
    // Any "update.ini" among the files is replaced by the script. Publishing a version again
    // overwrites its zip and its signature, which the looping tests rely on.
    void publish(int version, const QByteArray& script, std::map<QString, QByteArray> files = {})
    {
        files["update.ini"] = script;
        writeZip(package(version), files);
        // The signature is written next to the zip as <package>.sig; the tests remove, copy or
        // truncate that file to spoil it.
        signPackage(package(version));
    }
    // A fresh package server, with TLS when given certificates, named in the server list.
    void serve(const TestCertificates* tls = nullptr)
    {
        // The old server is destroyed before the new one is created, so two servers never run at
        // once over the same root.
        ftp.reset();
        ftp = std::make_unique<FtpServer>(ftpRoot.path(), tls);
        // Entries 0 and 1 are stored alike, so the chain reaches this server under either number;
        // the first test sets nserv to 0 and checks that it stays 0.
        for (int id : {0, 1})
            storeServer(*local,
                        ServerEntry{id, central->params(), site, ftp->host(), FtpServer::kUser, FtpServer::kPassword,
                                    "/diag/update"});
    }
    // For example, version 20102 gives <ftpRoot>/diag/update/20102.zip.
    QString package(int version) const { return ftpRoot.filePath("diag/update/" + QString::number(version) + ".zip"); }
    // Reads "none" when base/tavrix.ini or its ver key is missing; the tests start from 20101.
    QString ver() const { return ini::readString(folder.file("base/tavrix.ini"), "Options", "ver", "none"); }
    // Lists the versions whose recordVersion scripts ran, sorted as text.
    QStringList applied()
    {
        QStringList list;
        db::Result r = local->query("select v from applied order by v");
        while (r.next())
            list << r.text("v");
        return list;
    }
};

// Builds a two-statement Exec_sql script: the first creates the applied table if it is missing,
// and the second inserts the version. This lets applied() show exactly which packages' scripts
// ran; recordVersion(20102) inserts '20102'.
QByteArray recordVersion(int version)
{
    return "[Exec_sql]\nkol=2\ns1=create table if not exists applied (v varchar(10))\ns2=insert into applied values ('"
        + QByteArray::number(version) + "')\n";
}

TEST(UpdateChain, InstallsConsecutivePackagesUntilOneIsMissing)
{
    ChainBench bench;
    bench.publish(20102, recordVersion(20102));
    bench.publish(20103,
                  recordVersion(20103) + "[CopyFile]\nkol=1\ns1=img/new/pic.txt\n[CreateDir]\nkol=1\ns1=img/new\n",
                  {{"img/new/pic.txt", "picture"}});
    bench.publish(20104, recordVersion(20104) + "[CopyFile]\nkol=1\ns1=tavrix\n", {{"tavrix", "new updater"}});
    // Selecting server 0 lets the last check show that a working current server is kept.
    bench.local->execute("update ccub set nserv=0");
    QDir(bench.folder.file("upd")).removeRecursively();

    UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StationStarted);

    EXPECT_EQ(bench.ver(), "20104");
    EXPECT_EQ(bench.applied(), QStringList({"20102", "20103", "20104"}));
    // The view records the starting version 20101 and then each version that was installed.
    EXPECT_EQ(bench.view.versions, QStringList({"20101", "20102", "20103", "20104"}));
    EXPECT_EQ(bench.folder.read("img/new/pic.txt"), "picture");
    EXPECT_EQ(bench.folder.read("tavrix.new"), "new updater");
    // The end of the chain: the missing package is logged, the station started.
    const auto log = logEntries(bench.folder.path());
    // Only the missing 20105 is logged; packages that were applied add no log row.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.begin()->second, "Cannot find file 20105.zip.");
    EXPECT_EQ(bench.view.statuses.last(), "t5");
    EXPECT_TRUE(bench.view.statuses.contains("t14"));
    EXPECT_TRUE(bench.dialogs.shown().empty());
    EXPECT_TRUE(stationStarted(bench.folder.path()));
    // The current server worked, so it stays current.
    db::Result ccub = bench.local->query("select nserv from ccub");
    ASSERT_TRUE(ccub.next());
    EXPECT_EQ(ccub.toInt("nserv"), 0);
}

// A package is applied only with a signature of a key the station trusts, checked before
// anything is unpacked; a refusal ends the chain, so no later package is tried either.
TEST(UpdateChain, PackagesWithoutAValidSignatureAreRefusedAndNothingIsApplied)
{
    QTemporaryDir keys;
    const QString otherKey = keys.filePath("other.secret");
    QString error;
    // A freshly made key pair, whose secret key is stored under keys/; the station does not trust
    // its public half.
    ASSERT_TRUE(package_signature::writeKey(otherKey, package_signature::makeKeyPair().secretKey, "other vendor", true,
                                            &error));
    // The shown field is the first line of the dialog; the logged field is a substring expected in
    // the log text.
    struct Case {
        const char* name;
        std::function<void(ChainBench&)> spoil;
        QString shown;
        const char* logged;
    };
    const Case cases[] = {
        {"unsigned", [](ChainBench& b) { QFile::remove(b.package(20102) + ".sig"); }, "no signature",
         "no signature 20102.zip.sig"},
        {"signed by another key", [&](ChainBench& b) { signPackage(b.package(20102), otherKey); }, "wrong signature",
         "does not verify"},
        {"signature of another package",
         [](ChainBench& b) {
             QFile::remove(b.package(20102) + ".sig");
             // A valid signature by the trusted key, but of 20103, must still fail for 20102.
             QFile::copy(b.package(20103) + ".sig", b.package(20102) + ".sig");
         },
         "wrong signature", "does not verify"},
        {"signature cut short", [](ChainBench& b) { QFile::resize(b.package(20102) + ".sig", 40); }, "wrong signature",
         "does not verify"},
        {"damaged key file", [](ChainBench& b) { b.folder.write("base/update.pub", "not a key\n"); }, "bad key file",
         "Line 1 of the key file"},
    };
    ChainBench bench;
    // Kept so that each round can restore the trusted key, because the last case overwrites it.
    const QByteArray trusted = bench.folder.read("base/update.pub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from the same state: the trusted key, no Jupdate.ini, no dialogs and
        // no recorded versions.
        bench.folder.write("base/update.pub", trusted);
        QFile::remove(bench.folder.file("Jupdate.ini"));
        bench.dialogs.clear();
        bench.view.versions.clear();
        bench.publish(20102, "[CreateDir]\nkol=1\ns1=img/new\n[CopyFile]\nkol=1\ns1=img/new/pic.txt\n",
                      {{"img/new/pic.txt", "picture"}});
        // Package 20103 is validly signed; ver staying 20101 shows that the chain did not go on to
        // it after the refusal.
        bench.publish(20103, recordVersion(20103));
        c.spoil(bench);
        UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
        EXPECT_EQ(chain.run(), UpdateChain::Outcome::StayOpen);
        EXPECT_EQ(bench.ver(), "20101");
        EXPECT_FALSE(QFile::exists(bench.folder.file("img/new/pic.txt")));
        EXPECT_FALSE(QFile::exists(bench.folder.file("upd/update.ini"))) << "the package was unpacked";
        EXPECT_EQ(bench.view.versions, QStringList({"20101"}));
        // The dialog holds the refusal line, CRLF, and then the package name.
        EXPECT_EQ(bench.dialogs.texts(), QStringList({c.shown + "\r\n20102.zip"}));
        const auto log = logEntries(bench.folder.path());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log.begin()->first.startsWith("Signature"));
        EXPECT_TRUE(log.begin()->second.contains(QLatin1String(c.logged))) << qPrintable(log.begin()->second);
    }
}

// A station without keys applies packages as it always did, and says once that they are not checked.
TEST(UpdateChain, WithoutKeysPackagesAreAppliedAndTheLogSaysTheyAreNotVerified)
{
    ChainBench bench;
    // Two forms of a station without keys: no key file at all, and a key file that holds only a
    // comment line.
    for (const QByteArray& keyFile : {QByteArray(), QByteArray("# no key yet\n")}) {
        if (keyFile.isNull())
            QFile::remove(bench.folder.file("base/update.pub"));
        else
            bench.folder.write("base/update.pub", keyFile);
        QFile::remove(bench.folder.file("Jupdate.ini"));
        const int version = bench.ver().toInt() + 1;
        bench.publish(version, recordVersion(version));
        // The first package is left unsigned and the second is signed; both are applied when there
        // are no keys.
        QFile::remove(bench.package(version) + ".sig");
        bench.publish(version + 1, recordVersion(version + 1));
        UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
        EXPECT_EQ(chain.run(), UpdateChain::Outcome::StationStarted);
        EXPECT_EQ(bench.ver(), QString::number(version + 1));
        int notVerified = 0;
        for (const auto& [key, text] : logEntries(bench.folder.path()))
            notVerified += text.startsWith("Packages are not verified") ? 1 : 0;
        // Exactly one "not verified" row per run, even though two packages were applied in it.
        EXPECT_EQ(notVerified, 1);
    }
    EXPECT_EQ(bench.applied(), QStringList({"20102", "20103", "20104", "20105"}));
}

// The package server's link is encrypted whenever the server offers TLS and trusted only with a
// certificate of base/ftp-ca.pem; "require" refuses a server without TLS. A refused link is the
// download error of the pass: logged, and the station is started.
TEST(UpdateChain, PackageServerLinkIsEncryptedWhenOfferedAndRequiredOnlyBySetting)
{
    const TestCertificates vendor;
    const TestCertificates stranger;
    struct Case {
        const char* name;
        const TestCertificates* serverTls;
        const TestCertificates* trusted;
        bool require;
        // A non-empty refusal is the expected start of the single log row, with the version left
        // unchanged.
        const char* refusal; // empty: the packages are applied
    };
    const Case cases[] = {
        {"TLS with the folder's authority, required", &vendor, &vendor, true, ""},
        {"TLS with the folder's authority", &vendor, &vendor, false, ""},
        {"TLS with a certificate of another authority", &stranger, &vendor, false,
         "The certificate of host \"127.0.0.1\" is not trusted by "},
        {"no TLS, required", nullptr, nullptr, true, "Host \"127.0.0.1\" offers no encrypted connection (AUTH TLS)"},
        {"no TLS, not required", nullptr, nullptr, false, ""},
    };
    ChainBench bench;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the package server with or without TLS and rewrites both server entries to
        // point at it.
        bench.serve(c.serverTls);
        QFile::remove(bench.folder.file("Jupdate.ini"));
        // The trusted authority file is removed each round and copied back only for cases that
        // name one.
        QFile::remove(bench.folder.file("base/ftp-ca.pem"));
        if (c.trusted) {
            ASSERT_TRUE(QFile::copy(c.trusted->caFile(), bench.folder.file("base/ftp-ca.pem")));
        }
        // "require" refuses a server without TLS; "try" accepts it unencrypted.
        ini::writeString(bench.folder.file("base/tavrix.ini"), "Options", "ftp_tls", c.require ? "require" : "try");
        const int version = bench.ver().toInt() + 1;
        bench.publish(version, recordVersion(version));

        UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
        // A refused link still ends with the station started, not with a dialog.
        EXPECT_EQ(chain.run(), UpdateChain::Outcome::StationStarted);
        const auto log = logEntries(bench.folder.path());
        ASSERT_EQ(log.size(), 1u);
        if (*c.refusal) {
            EXPECT_EQ(bench.ver(), QString::number(version - 1));
            EXPECT_TRUE(log.begin()->second.startsWith(QLatin1String(c.refusal))) << qPrintable(log.begin()->second);
        } else {
            EXPECT_EQ(bench.ver(), QString::number(version));
            // Without a refusal, the package is applied and the next, missing number ends the
            // chain.
            EXPECT_EQ(log.begin()->second, QStringLiteral("Cannot find file %1.zip.").arg(version + 1));
        }
    }
    // Three of the five cases apply a package, so three versions were recorded over the loop.
    EXPECT_EQ(bench.applied(), QStringList({"20102", "20103", "20104"}));
    EXPECT_TRUE(bench.dialogs.shown().empty());
}

TEST(UpdateChain, InstallModeStartsFromTheFirstPackage)
{
    ChainBench bench;
    // Without base/tavrix.ini the chain is in install mode. It installs package 20102 and then
    // writes the ver setting.
    ASSERT_TRUE(QFile::remove(bench.folder.file("base/tavrix.ini")));
    bench.publish(20102, recordVersion(20102));

    UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StationStarted);
    EXPECT_EQ(bench.applied(), QStringList({"20102"}));
    EXPECT_EQ(bench.ver(), "20102");
    EXPECT_TRUE(stationStarted(bench.folder.path()));
}

TEST(UpdateChain, ScriptFailureStopsWithTheVersionUnchanged)
{
    ChainBench bench;
    // The statement targets a table that does not exist, so the script fails. Package 20103 is
    // never tried.
    bench.publish(20102, "[Exec_sql]\nkol=1\ns1=insert into nosuch values (1)\n");
    bench.publish(20103, recordVersion(20103));

    UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StayOpen);
    EXPECT_EQ(bench.ver(), "20101");
    EXPECT_EQ(bench.dialogs.texts(), QStringList({"t7\r\nt8"}));
    EXPECT_EQ(bench.view.statuses.last(), "t7");
    EXPECT_EQ(bench.view.versions, QStringList({"20101"}));
    EXPECT_FALSE(QFile::exists(bench.folder.file("zentor-started")));
    // A second press fetches the same package again.
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StayOpen);
    // Because ver is still 20101, the second run starts from the same version again.
    EXPECT_EQ(bench.view.versions, QStringList({"20101", "20101"}));
}

TEST(UpdateChain, UnreachableSiteStopsBeforeTheDownload)
{
    ChainBench bench(false);
    bench.publish(20102, recordVersion(20102));
    // The file in upd/ survives, showing that the chain stopped before touching the download
    // folder.
    bench.folder.write("upd/keep.txt", "kept");

    UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StayOpen);
    EXPECT_EQ(bench.dialogs.texts(), QStringList({"t9\r\nt10"}));
    EXPECT_EQ(bench.folder.read("upd/keep.txt"), "kept");
    EXPECT_EQ(bench.ver(), "20101");
    EXPECT_EQ(bench.view.progress.back(), 0);
}

TEST(UpdateChain, SecondPressDuringADownloadIsRefused)
{
    ChainBench bench;
    // 2.5 million random bytes make the download long enough to report progress above 10% several
    // times.
    const QByteArray filler = randomBytes(2'500'000);
    bench.publish(20102, recordVersion(20102), {{"filler.bin", filler}});

    UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
    std::vector<UpdateChain::Outcome> pressed;
    // The second press is made from inside the running pass, through its progress callback, and
    // only once.
    bench.view.onProgress = [&](int percent) {
        if (percent > 10 && pressed.empty())
            pressed.push_back(chain.run());
    };
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StationStarted);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed.front(), UpdateChain::Outcome::Refused);
    EXPECT_EQ(bench.applied(), QStringList({"20102"}));
    EXPECT_EQ(bench.ver(), "20102");
    // The view recorded over a hundred statuses containing " of " and at least one containing " /
    // 100 %" during the download.
    EXPECT_TRUE(bench.view.statuses.filter(" of ").size() > 100);
    EXPECT_FALSE(bench.view.statuses.filter(" / 100 %").isEmpty());
    EXPECT_FALSE(chain.isRunning());
}

TEST(UpdateChain, BrokenPackageFailsThePass)
{
    ChainBench bench;
    QFile broken(bench.ftpRoot.filePath("diag/update/20102.zip"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no zip archive");
    broken.close();
    // The bytes are signed, so they pass the signature check and fail only when unpacked.
    signPackage(broken.fileName());

    UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StayOpen);
    EXPECT_EQ(bench.ver(), "20101");
    EXPECT_EQ(bench.dialogs.texts(), QStringList({"t7\r\nt8"}));
    EXPECT_EQ(logEntries(bench.folder.path()).size(), 1u);
}

TEST(UpdateChain, VersionThatIsNoNumberIsReported)
{
    ChainBench bench;
    // A ver that does not parse as a number gets one error dialog and is left as it was.
    ini::writeString(bench.folder.file("base/tavrix.ini"), "Options", "ver", "2010x");
    UpdateChain chain(bench.folder.path(), bench.texts, bench.view, bench.dialogs);
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StayOpen);
    ASSERT_EQ(bench.dialogs.shown().size(), 1u);
    EXPECT_EQ(bench.dialogs.shown().front().kind, "error");
    EXPECT_EQ(bench.ver(), "2010x");
}

TEST(UpdateChain, WithoutAServerListTheBuiltInServerIsUsed)
{
    TestFolder folder;
    TestApplication::ensure();
    auto local = openLocal(folder.path());
    // Sets nserv to 7 so the end of the test can show it unchanged after the failed pass.
    local->execute("update ccub set nserv=7");
    local->execute("drop table servlist");
    local->disconnect();
    folder.write("base/lang.ini", languageFile(14));
    const UpdaterTexts texts = UpdaterTexts::load(folder.path(), "ru");
    RecordingView view;
    RecordingDialogs dialogs;
    UpdateChain chain(folder.path(), texts, view, dialogs);
    // The built-in site is asked through a loopback proxy that knows no site, so it does not
    // answer, as from a machine without a way out, and nothing leaves this machine.
    HttpStatusServer proxy({});
    qunsetenv("no_proxy");
    // Points HTTP through the loopback proxy; no_proxy is cleared first so that no host bypasses
    // it.
    qputenv("http_proxy", ("http://" + proxy.host("")).toUtf8());
    EXPECT_EQ(chain.run(), UpdateChain::Outcome::StayOpen);
    EXPECT_EQ(dialogs.texts(), QStringList({"t9\r\nt10"}));
    // No t14 status is shown.
    EXPECT_FALSE(view.statuses.contains("t14"));
    local->connect();
    db::Result ccub = local->query("select nserv from ccub");
    ASSERT_TRUE(ccub.next());
    EXPECT_EQ(ccub.toInt("nserv"), 7);
}

} // namespace
