/*
 * Tests the FTP download routine against a local FtpServer that serves a temporary folder. Each
 * test puts packages under diag/update, builds a request with PackageServer, calls ftpDownload and
 * checks the returned error text and whether the local file exists afterwards. An empty error
 * string means success, and each failing case here expects no local file to be left behind. The
 * cases cover connection, login, folder and file failures, TLS negotiation and certificate checks,
 * progress reporting that keeps the event loop running, a transfer cut off midway, and the percent
 * and text helpers.
 */
#include "TestCertificates.h"
#include "UpdaterFixtures.h"

#include "updater/FtpDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Requests use the remote folder "/diag/update", which maps onto root's diag/update, and save to
// local/up.zip. Members are destroyed in reverse order, so the server stops before the folders it
// serves are deleted.
struct PackageServer {
    QTemporaryDir root;
    QTemporaryDir local;
    std::unique_ptr<FtpServer> server;

    // Without certificates the server is plain and offers no AUTH TLS, as the "no TLS" cases rely
    // on.
    explicit PackageServer(const TestCertificates* tls = nullptr)
    {
        // put writes straight into this folder and creates no directories, so the folder must
        // exist first.
        QDir().mkpath(root.filePath("diag/update"));
        server = std::make_unique<FtpServer>(root.path(), tls);
    }
    void put(const QString& name, const QByteArray& content) const
    {
        QFile f(root.filePath("diag/update/" + name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    FtpRequest request(const QString& file) const
    {
        return FtpRequest{server->host(),
                          FtpServer::kUser,
                          FtpServer::kPassword,
                          local.filePath("up.zip"),
                          file,
                          "/diag/update",
                          21,
                          {}};
    }
};

TEST(FtpDownload, ErrorTextsNameTheFailingStep)
{
    PackageServer packages;
    packages.put("20102.zip", "package");
    struct Case {
        const char* what;
        FtpRequest request;
        QString error;
    };
    // Each variant changes one field of a working request, so exactly one step fails. The
    // closed-port host carries its own port 1, where nothing listens.
    FtpRequest closedPort = packages.request("20102.zip");
    closedPort.host = "127.0.0.1:1";
    FtpRequest wrongPassword = packages.request("20102.zip");
    wrongPassword.password = "wrong";
    FtpRequest wrongFolder = packages.request("20102.zip");
    wrongFolder.remoteFolder = "/diag/nothing";
    // A refused connection and a refused login give the same text. The last case succeeds and
    // leaves the file that is read back below.
    const std::vector<Case> cases = {
        {"nobody listens", closedPort, "Host \"127.0.0.1\" is not available"},
        {"login refused", wrongPassword, "Host \"127.0.0.1\" is not available"},
        {"no such folder", wrongFolder, "Cannot set directory to /diag/nothing."},
        {"no such package", packages.request("20105.zip"), "Cannot find file 20105.zip."},
        {"package there", packages.request("20102.zip"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers from an earlier case are removed, so the existence check reflects only this
        // case.
        QFile::remove(c.request.localPath);
        EXPECT_EQ(ftpDownload(c.request, {}), c.error);
        // The file must exist exactly when the error is empty.
        EXPECT_EQ(QFile::exists(c.request.localPath), c.error.isEmpty());
    }
    QFile got(packages.local.filePath("up.zip"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "package");
}

// TLS is used whenever the server offers it and then must verify; without it the download goes on
// in the clear unless TLS is required.
TEST(FtpDownload, TlsIsTakenWhenOfferedAndVerified)
{
    const TestCertificates vendor;
    const TestCertificates stranger;
    const TestCertificates otherHost("updates.example");
    PackageServer tlsServer(&vendor);
    PackageServer misnamedServer(&otherHost);
    PackageServer plainServer;
    // Random bytes make any corruption or truncation of the transfer show up in the comparison.
    const QByteArray content = randomBytes(100'000);
    for (const PackageServer* server : {&tlsServer, &misnamedServer, &plainServer})
        server->put("20102.zip", content);
    QTemporaryDir scratch;
    // The file exists but holds no certificate, which yields "Cannot use the certificates of"
    // rather than a trust failure.
    const QString noCertificate = scratch.filePath("empty.pem");
    QFile(noCertificate).open(QIODevice::WriteOnly);
    struct Case {
        const char* what;
        const PackageServer* server;
        FtpTls tls;
        QString error; // the start of the error text; empty: downloaded
    };
    // FtpTls holds whether TLS is required and the CA file. An empty CA path means the system's
    // certificate store, as the expected texts show.
    const std::vector<Case> cases = {
        {"TLS, trusted authority", &tlsServer, {false, vendor.caFile()}, ""},
        {"TLS required, trusted authority", &tlsServer, {true, vendor.caFile()}, ""},
        {"TLS, another authority",
         &tlsServer,
         {false, stranger.caFile()},
         "The certificate of host \"127.0.0.1\" is not trusted by " + stranger.caFile() + ": "},
        {"TLS, not in the system's store",
         &tlsServer,
         {false, QString()},
         "The certificate of host \"127.0.0.1\" is not trusted by the system's certificate store: "},
        {"TLS, empty authority file", &tlsServer, {false, noCertificate}, "Cannot use the certificates of "},
        {"no TLS, required",
         &plainServer,
         {true, vendor.caFile()},
         "Host \"127.0.0.1\" offers no encrypted connection (AUTH TLS), which ftp_tls=require in base/tavrix.ini "
         "demands"},
        {"no TLS", &plainServer, {false, vendor.caFile()}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FtpRequest request = c.server->request("20102.zip");
        request.tls = c.tls;
        QFile::remove(request.localPath);
        const QString error = ftpDownload(request, {});
        if (c.error.isEmpty()) {
            // On failure the server's log is printed to show what the server saw.
            EXPECT_EQ(error, "") << "the server's side:\n" << c.server->server->log().constData();
            QFile got(request.localPath);
            ASSERT_TRUE(got.open(QIODevice::ReadOnly));
            EXPECT_EQ(got.readAll(), content);
        } else {
            // Only the start is compared because the text goes on with the verification detail.
            EXPECT_TRUE(error.startsWith(c.error)) << qPrintable(error) << "\nthe server's side:\n"
                                                   << c.server->server->log().constData();
            EXPECT_FALSE(QFile::exists(request.localPath));
        }
    }
}

TEST(FtpDownload, ProgressLineDuringAMultiMegabyteDownload)
{
    // An application object must exist for QTimer and processEvents to work.
    TestApplication::ensure();
    PackageServer packages;
    const QByteArray content = randomBytes(3'000'000);
    packages.put("big.zip", content);

    QStringList lines;
    std::vector<int> percents;
    qint64 largestBlock = 0;
    qint64 last = 0;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A zero-interval timer fires on every pass of the event loop, so ticks counts passes run by
    // the idle callback during the download.
    timer.start(0);
    FtpProgress progress;
    // received is cumulative, so received - last is the size of this block.
    progress.block = [&](qint64 received, qint64 size) {
        largestBlock = std::max(largestBlock, received - last);
        last = received;
        percents.push_back(progressPercent(received, size));
        lines << progressLine(received, size);
    };
    progress.idle = [] { QCoreApplication::processEvents(); };
    EXPECT_EQ(ftpDownload(packages.request("big.zip"), progress), "");

    QFile got(packages.local.filePath("up.zip"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), content);
    // Blocks of at most 4096 bytes mean at least 3 000 000 / 4096 = 732 callbacks.
    EXPECT_LE(largestBlock, 4096);
    EXPECT_GE(lines.size(), 3'000'000 / 4096);
    // 3 000 000 bytes print as 3.00 Mb, so an Mb is 1 000 000 bytes. Likewise 1 500 000 bytes
    // print as 1.50 Mb at 50 %.
    const QRegularExpression form(R"(^(\d+ bytes|\d+\.\d\d Kb|\d+\.\d\d Mb) of 3\.00 Mb / \d{1,3} %$)");
    for (const QString& line : lines)
        ASSERT_TRUE(form.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(lines.contains("1.50 Mb of 3.00 Mb / 50 %"), true);
    EXPECT_EQ(lines.last(), "3.00 Mb of 3.00 Mb / 100 %");
    // The event loop ran during the transfer: the window stays responsive.
    EXPECT_GT(ticks, 0);
}

TEST(FtpDownload, TransferCutShortIsAnErrorAndLeavesNoFile)
{
    PackageServer packages;
    packages.put("20102.zip", randomBytes(8'000'000));
    FtpProgress progress;
    // Once more than 500 000 bytes have arrived, the server is destroyed mid-transfer. The null
    // check makes the reset happen only once.
    progress.block = [&](qint64 received, qint64) {
        if (received > 500'000 && packages.server)
            packages.server.reset();
    };
    const FtpRequest request = packages.request("20102.zip");
    EXPECT_TRUE(ftpDownload(request, progress).startsWith("Download of 20102.zip broke off: "));
    EXPECT_FALSE(QFile::exists(request.localPath));
}

TEST(FtpDownload, ProgressPercentIsExactForAnySize)
{
    struct Case {
        qint64 received;
        qint64 size;
        int percent;
    };
    // Percent rounds to nearest. 1/3 gives 33, 2/3 gives 67, 1/200 = 0.5 rounds up to 1, and 1/201
    // gives 0. 9 999 999 999 of 10 000 000 000 already shows 100. Sizes beyond 32 bits must not
    // overflow.
    const std::vector<Case> cases = {
        {0, 999, 0},
        {1, 3, 33},
        {2, 3, 67},
        {1, 200, 1},
        {1, 201, 0},
        {999, 999, 100},
        {4'999'999'999, 10'000'000'000, 50},
        {5'000'000'000, 10'000'000'000, 50},
        {9'999'999'999, 10'000'000'000, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressPercent(c.received, c.size), c.percent) << c.received << "/" << c.size;
    // Below 1000 bytes the amount is plain bytes. 1000 bytes is 1.00 Kb, and 500/999 = 50.05 gives
    // 50.
    EXPECT_EQ(progressLine(500, 999), "500 bytes of 999 bytes / 50 %");
    EXPECT_EQ(progressLine(1000, 1'500'000), "1.00 Kb of 1.50 Mb / 0 %");
}

} // namespace
