#pragma once

#include "ChildProcess.h"
#include "TestApplication.h"
#include "common/DbConnection.h"
#include "common/IniDocument.h"
#include "updater/UpdaterView.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A loopback server of tests/support, started for one test and stopped with it.
class FixtureProcess {
public:
    FixtureProcess(const QString& program, const QStringList& arguments);
    ~FixtureProcess();
    int port() const { return m_port; }

private:
    ChildProcess m_process;
    int m_port = 0;
};

class TestCertificates;

// The package server: pyftpdlib serving root to one account; with certificates it offers
// explicit TLS with the server certificate.
class FtpServer {
public:
    static inline const QString kUser = QStringLiteral("pkg");
    static inline const QString kPassword = QStringLiteral("secret'\\pw");
    explicit FtpServer(const QString& root, const TestCertificates* tls = nullptr);
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(m_process.port()); }
    // The server's account of every session so far: commands, replies and TLS steps.
    QByteArray log() const;

private:
    QTemporaryDir m_logFolder;
    FixtureProcess m_process;
};

// The web host of the reachability check: "/up" answers 200, "/down" 500.
class WebHost {
public:
    WebHost();
    QString up() const { return address(QStringLiteral("/up")); }
    QString down() const { return address(QStringLiteral("/down")); }

private:
    QString address(const QString& path) const;
    FixtureProcess m_process;
};

// Records what the chain and the script show; keepResponsive runs the event loop as the
// window does. onProgress lets a test act in the middle of a download.
class RecordingView : public UpdaterView {
public:
    void showStatus(const QString& text) override { statuses << text; }
    void showProgress(int percent) override
    {
        progress.push_back(percent);
        if (onProgress)
            onProgress(percent);
    }
    void showVersion(const QString& version) override { versions << version; }
    void setBusyCursor(bool isBusy) override
    {
        busy = isBusy;
        if (isBusy)
            ++busyCount;
    }
    void keepResponsive() override;

    QStringList statuses;
    QStringList versions;
    std::vector<int> progress;
    bool busy = false;
    int busyCount = 0;
    std::function<void(int)> onProgress;
};

// A ZIP archive with the given entries (name -> content), names taken as they stand.
void writeZip(const QString& path, const std::map<QString, QByteArray>& entries);
// The build's demo update key, whose public half the program folder trusts (base/update.pub).
QString demoUpdateSecretKey();
// Writes PATH.sig, the package's signature with the given secret key file.
void signPackage(const QString& path, const QString& secretKeyFile = demoUpdateSecretKey());

// A server-list row, enciphered as the station stores it.
struct ServerEntry {
    int id = 0;
    db::RemoteParams database;
    QString site;
    QString ftpHost;
    QString ftpUser;
    QString ftpPassword;
    QString packageFolder;
};
void storeServer(db::Connection& local, const ServerEntry& entry);

// The local database of a test folder, started and connected.
std::unique_ptr<db::Connection> openLocal(const QString& folder);

// The "Error" section of the folder's Jupdate.ini as key -> value.
std::map<QString, QString> logEntries(const QString& folder);

// A stand-in station program that records in "zentor-started" that it ran.
void installStandInStation(const QString& folder);
// Waits a while for the stand-in to have run.
bool stationStarted(const QString& folder);

// The updater's texts as a language file: [ru] with upd_n and upd1..upd<n> = "t1".."t<n>".
QByteArray languageFile(int statusCount);

// Bytes that no archive can compress.
QByteArray randomBytes(int size);
