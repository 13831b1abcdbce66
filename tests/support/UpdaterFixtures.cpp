#include "UpdaterFixtures.h"

#include "TestCertificates.h"

#include "common/Cipher.h"
#include "common/EmbeddedServer.h"
#include "common/PackageSignature.h"
#include "common/SqlText.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <zip.h>

FixtureProcess::FixtureProcess(const QString& program, const QStringList& arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    // toInt gives 0 for an empty or non-numeric first line, so a script that prints no port or
    // dies at once throws, with its name and standard error.
    m_port = m_process.firstLine().toInt();
    if (m_port == 0)
        throw std::runtime_error("no port from " + arguments.value(0).toStdString() + ": "
                                 + m_process.readAllStandardError().toStdString());
}

FixtureProcess::~FixtureProcess()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

namespace {
QStringList ftpServerArguments(const QString& root, const TestCertificates* tls, const QString& log)
{
    QStringList arguments = {QStringLiteral(ZENTOR_SOURCE_DIR "/tests/support/ftp_server.py"),
                             QStringLiteral("--log"),
                             log,
                             QStringLiteral("--root"),
                             root,
                             QStringLiteral("--user"),
                             FtpServer::kUser,
                             QStringLiteral("--password"),
                             FtpServer::kPassword};
    // Without certificates the server speaks plain FTP; with them the cert and key files are
    // passed for explicit TLS.
    if (tls)
        arguments << QStringLiteral("--certfile") << tls->certFile() << QStringLiteral("--keyfile") << tls->keyFile();
    return arguments;
}
} // namespace

// m_logFolder is declared before m_process, so the temporary folder exists when its path goes into
// the script's arguments; reordering those members would break this.
FtpServer::FtpServer(const QString& root, const TestCertificates* tls)
    : m_process(QStringLiteral("/usr/bin/python3"),
                ftpServerArguments(root, tls, m_logFolder.filePath(QStringLiteral("ftp.log"))))
{
}

QByteArray FtpServer::log() const
{
    QFile file(m_logFolder.filePath(QStringLiteral("ftp.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no log)");
}

WebHost::WebHost()
    : m_process(QStringLiteral("python3"),
                {QStringLiteral(ZENTOR_SOURCE_DIR "/tests/support/http_status_server.py"), QStringLiteral("/up=200"),
                 QStringLiteral("/down=500")})
{
}

QString WebHost::address(const QString& path) const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_process.port()) + path;
}

void RecordingView::keepResponsive() { QCoreApplication::processEvents(); }

QString demoUpdateSecretKey() { return QStringLiteral(ZENTOR_BUILD_DIR "/update-keys/demo.secret"); }

void signPackage(const QString& path, const QString& secretKeyFile)
{
    QString error;
    const QList<QByteArray> keys =
        package_signature::readKeys(secretKeyFile, package_signature::kSecretKeySize, &error);
    // ASSERT macros return from this void function, so a key file holding no key or several fails
    // the test and writes no signature.
    ASSERT_EQ(keys.size(), 1) << qPrintable(secretKeyFile) << " " << qPrintable(error);
    QFile package(path);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly)) << qPrintable(path);
    QFile signature(path + QStringLiteral(".sig"));
    ASSERT_TRUE(signature.open(QIODevice::WriteOnly | QIODevice::Truncate));
    signature.write(package_signature::sign(keys.first(), package.readAll()));
}

void writeZip(const QString& path, const std::map<QString, QByteArray>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create " + path.toStdString());
    for (const auto& [name, content] : entries) {
        // With the last argument 0 libzip neither copies nor frees the buffer; it reads it at
        // zip_close, while entries is still alive.
        zip_source_t* source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source
            || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("cannot add " + name.toStdString());
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void storeServer(db::Connection& local, const ServerEntry& e)
{
    auto enc = [](const QString& plain) { return sql::text(cipher::encipherText(plain)); };
    // Deleting first lets the same id be stored again without a duplicate-key error.
    local.execute(QStringLiteral("delete from servlist where id=") + QString::number(e.id));
    // name gets the database host, par1 the user, par2 the password, par3 the port as decimal
    // text, par4 the database and par5 packageFolder. host gets site, and f1 to f3 get the FTP
    // host, user and password. Each value is enciphered, then quoted as SQL text.
    local.execute(
        QStringLiteral("insert into servlist (id, name, par1, par2, par3, par4, par5, host, f1, f2, f3) values (")
        + QString::number(e.id) + ',' + enc(e.database.host) + ',' + enc(e.database.user) + ','
        + enc(e.database.password) + ',' + enc(QString::number(e.database.port)) + ',' + enc(e.database.database) + ','
        + enc(e.packageFolder) + ',' + enc(e.site) + ',' + enc(e.ftpHost) + ',' + enc(e.ftpUser) + ','
        + enc(e.ftpPassword) + ')');
    local.execute(QStringLiteral("flush tables"));
}

std::unique_ptr<db::Connection> openLocal(const QString& folder)
{
    db::EmbeddedServer::start(folder);
    auto local = db::Connection::local();
    local->connect();
    return local;
}

std::map<QString, QString> logEntries(const QString& folder)
{
    const IniDocument log = IniDocument::load(QDir(folder).filePath(QStringLiteral("Jupdate.ini")));
    std::map<QString, QString> entries;
    for (const QString& key : log.keys(QStringLiteral("Error")))
        entries[key] = log.readString(QStringLiteral("Error"), key, QString());
    return entries;
}

void installStandInStation(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("zentor"));
    QFile::remove(path);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the stand-in station");
    // The marker goes beside the script (dirname of $0), whatever working directory the updater
    // starts it from.
    script.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/zentor-started\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

bool stationStarted(const QString& folder)
{
    const QString marker = QDir(folder).filePath(QStringLiteral("zentor-started"));
    // Polls for the marker for up to ChildProcess::kStartTime and returns false if it never
    // appears.
    return QTest::qWaitFor([&] { return QFile::exists(marker); },
                           int(std::chrono::milliseconds(ChildProcess::kStartTime).count()));
}

QByteArray languageFile(int statusCount)
{
    // For statusCount 2 the lines are [ru], upd_n=2, upd1=t1, upd2=t2, then the three ups lines.
    QByteArray text = "[ru]\nupd_n=" + QByteArray::number(statusCount) + "\n";
    for (int i = 1; i <= statusCount; ++i)
        text += "upd" + QByteArray::number(i) + "=t" + QByteArray::number(i) + "\n";
    return text + "ups1=no signature\nups2=wrong signature\nups3=bad key file\n";
}

QByteArray randomBytes(int size)
{
    // Fixed seed: equal sizes give equal bytes on every run; each byte is the low eight bits of
    // one draw.
    std::mt19937 generator(20102);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator() & 0xFF);
    return bytes;
}

// Fontconfig keeps a cache for the process's lifetime, which the leak checker would report
// for every test that draws a widget.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
