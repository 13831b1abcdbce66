#pragma once

#include "common/DbConnection.h"
#include "updater/FtpDownload.h"

#include <QString>
#include <memory>

class Dialogs;
class UpdaterTexts;
class UpdaterView;

// The package server used when the program folder has no server list.
namespace update_defaults {
inline const QString kFtpHost = QStringLiteral("ftp.zentor-su-jok.ru");
inline const QString kFtpUser = QStringLiteral("lxyynyra");
inline const QString kFtpPassword = QStringLiteral("mowlutekazpinrocvegh");
inline const QString kPackageFolder = QStringLiteral("/www/zentor-su-jok.ru/diag/update");
inline const QString kSite = QStringLiteral("mysql.zentor-su-jok.ru");
} // namespace update_defaults

// The update chain behind the window's update button: passes over the packages of
// consecutive version numbers, each downloaded, unpacked and run by its script, until a package
// cannot be fetched; then the station is started and the updater closes.
class UpdateChain {
public:
    enum class Outcome {
        StationStarted, // the updater should close now
        StayOpen,       // a message told the user why the chain stopped
        Refused,        // a chain was already running
    };

    UpdateChain(QString programFolder, const UpdaterTexts& texts, UpdaterView& view, Dialogs& dialogs);
    ~UpdateChain();

    Outcome run();
    bool isRunning() const { return m_running; }

    // Starts the station program of the folder, detached, once this process has ended.
    static bool startStation(const QString& programFolder);

private:
    struct Source {
        FtpRequest ftp;
        QString site;
    };

    Outcome runChain();
    Source packageSource();
    // One pass; true when it installed a package and the next one should follow.
    bool pass(const Source& source, Outcome* outcome);
    // The version this pass asks for; false after a version text that is no number.
    bool nextVersion(QString* version);
    // Empties upd/ and fetches the package into upd/up.zip; the download's error text.
    QString download(const Source& source, const QString& version);
    // With vendor keys, fetches the package's signature and checks it; a refusal is logged and
    // shown. Without keys, logs once per chain that packages are not verified.
    bool packageAuthentic(const Source& source, const QString& version);
    // Unpacks the package and runs its script; the pass status (1 failed).
    int install();
    Outcome endWithStation();
    Outcome failedPass();
    QString path(const QString& relative) const;
    QString packagePath() const;

    QString m_folder;
    const UpdaterTexts& m_texts;
    UpdaterView& m_view;
    Dialogs& m_dialogs;
    std::unique_ptr<db::Connection> m_local;
    bool m_running = false;
    bool m_unverifiedLogged = false;
};
