/*
 * Runs the update chain behind the update button. It starts the embedded database, connects, picks
 * the package server once and then repeats passes. Each pass reads the stored release and asks for
 * the next numbered package or instal.zip. It checks the site, downloads into upd/up.zip, verifies
 * the signature when keys exist, unpacks, runs the package's script and stores the new release. A
 * pass that finds no package starts the station detached and tells the window to close; other
 * stops leave the window open with a message.
 */
#include "updater/UpdateChain.h"

#include "common/Dialogs.h"
#include "common/EmbeddedServer.h"
#include "common/LocalTables.h"
#include "common/StationSettings.h"
#include "common/WebCheck.h"
#include "common/ZipArchive.h"
#include "updater/FolderOps.h"
#include "updater/PackageVerifier.h"
#include "updater/ServerSelector.h"
#include "updater/UpdateLog.h"
#include "updater/UpdateScript.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
// The release text that asks for instal.zip rather than a numbered package; after installing it
// the chain ends.
const QString kInstal = QStringLiteral("instal");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

UpdateChain::UpdateChain(QString programFolder, const UpdaterTexts& texts, UpdaterView& view, Dialogs& dialogs)
    : m_folder(QDir::cleanPath(programFolder)), m_texts(texts), m_view(view), m_dialogs(dialogs),
      m_local(db::Connection::local())
{
}

UpdateChain::~UpdateChain() = default;

// m_folder is cleaned in the constructor, so it carries no trailing slash and one separator is
// enough.
QString UpdateChain::path(const QString& relative) const { return m_folder + QLatin1Char('/') + relative; }
QString UpdateChain::packagePath() const { return path(QStringLiteral("upd/up.zip")); }

bool UpdateChain::startStation(const QString& programFolder)
{
    // The station opens the same local database, which this process holds until it has ended;
    // so the station is started once the updater is gone, or after ten seconds at the latest.
    static const QString waitThenStart = QStringLiteral(
        "n=0; while kill -0 \"$1\" 2>/dev/null && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done; exec \"$2\"");
    const QString station = QDir(programFolder).filePath(QStringLiteral("zentor"));
    // Without an executable station nothing is started, and the caller shows an error.
    if (!QFileInfo(station).isExecutable())
        return false;
    // sh -c receives the script, then "tavrix" as $0, this process's id as $1 and the station's
    // path as $2. The loop polls kill -0 every 0.1 s for at most 100 rounds, which gives the ten
    // seconds. The program folder becomes the station's working directory.
    return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), waitThenStart, QStringLiteral("tavrix"),
                                    QString::number(QCoreApplication::applicationPid()), station},
                                   programFolder);
}

UpdateChain::Outcome UpdateChain::run()
{
    // The window stays responsive during downloads, so the button can be pressed again.
    if (m_running)
        return Outcome::Refused;
    // Set before the chain and cleared after it, also when a db::Error ends the chain.
    m_running = true;
    Outcome outcome = Outcome::StayOpen;
    try {
        outcome = runChain();
    } catch (const db::Error& e) {
        // A database error anywhere in the chain is shown in a dialog, and the outcome stays
        // StayOpen.
        m_dialogs.error(e.message());
    }
    m_running = false;
    return outcome;
}

UpdateChain::Outcome UpdateChain::runChain()
{
    // The embedded server must be running before the local connection is opened. Both happen once
    // per chain, not once per pass.
    db::EmbeddedServer::start(m_folder);
    m_local->connect();
    // The source is chosen once, so every pass of the chain fetches from the same server.
    const Source source = packageSource();
    Outcome outcome = Outcome::StayOpen;
    // Each pass that installs a package returns true. The pass that stops sets the outcome, or
    // leaves StayOpen when it only showed a message.
    while (pass(source, &outcome)) {}
    return outcome;
}

UpdateChain::Source UpdateChain::packageSource()
{
    Source source;
    source.ftp.port = 21;
    source.ftp.tls = FtpTls::forFolder(m_folder);
    // Without the servlist table, the built-in defaults are used and no server is tried.
    if (!local_tables::exists(*m_local, QStringLiteral("servlist"))) {
        source.ftp.host = update_defaults::kFtpHost;
        source.ftp.user = update_defaults::kFtpUser;
        source.ftp.password = update_defaults::kFtpPassword;
        source.ftp.remoteFolder = update_defaults::kPackageFolder;
        source.site = update_defaults::kSite;
        return source;
    }
    // The selector may switch the list's current row as a side effect.
    const std::optional<ServerRow> row = ServerSelector(*m_local, m_texts, m_view, db::centralCaFile(m_folder),
                                                        StationSettings(m_folder).centralTimeouts())
                                             .select();
    // When the list holds no usable row, host, credentials, folder and site all stay empty.
    if (row) {
        source.ftp.host = row->ftpHost;
        source.ftp.user = row->ftpUser;
        source.ftp.password = row->ftpPassword;
        source.ftp.remoteFolder = row->packageFolder;
        source.site = row->siteHost;
    }
    return source;
}

bool UpdateChain::nextVersion(QString* version)
{
    *version = StationSettings(m_folder).release();
    m_view.showVersion(*version);
    m_view.showStatus(m_texts.status(UpdaterStatus::Checking));
    // instal is asked for as it stands, without adding one.
    if (*version == kInstal)
        return true;
    bool ok = false;
    // The stored release is the last package installed, so the pass asks for the next one: release
    // 41 asks for 42.zip.
    const qint64 number = version->toLongLong(&ok);
    if (!ok) {
        // A non-numeric release ends the chain after this dialog with StayOpen.
        m_dialogs.error(QStringLiteral("'%1' is not a valid integer value").arg(*version));
        return false;
    }
    *version = QString::number(number + 1);
    return true;
}

QString UpdateChain::download(const Source& source, const QString& version)
{
    m_view.showStatus(m_texts.status(UpdaterStatus::Downloading));
    // Each pass empties upd/ of the previous pass's files, so none of them remain beside the new
    // package.
    folderops::deleteFolder(path(QStringLiteral("upd")), false, m_texts.status(UpdaterStatus::CannotDeleteFile));
    // A folder lost by hand would otherwise end every chain before its first package.
    folderops::createFolder(path(QStringLiteral("upd")));
    FtpRequest request = source.ftp;
    request.localPath = packagePath();
    // Version 42 is fetched as 42.zip from the source's remote folder into upd/up.zip.
    request.remoteFile = version + QStringLiteral(".zip");
    FtpProgress progress;
    // Each written block moves the bar and the status line; at 1 of 4 Mb the bar stands at 25.
    progress.block = [this](qint64 received, qint64 size) {
        m_view.showProgress(progressPercent(received, size));
        m_view.showStatus(progressLine(received, size));
    };
    progress.idle = [this] { m_view.keepResponsive(); };
    return ftpDownload(request, progress);
}

bool UpdateChain::packageAuthentic(const Source& source, const QString& version)
{
    const PackageVerifier verifier(m_folder);
    const UpdateLog log(path(QStringLiteral("Jupdate.ini")));
    // Without keys every package passes. The note is written at most once per UpdateChain object,
    // because m_unverifiedLogged is never cleared.
    if (!verifier.required()) {
        if (!m_unverifiedLogged)
            log.write(
                QStringLiteral("Unsigned"),
                QStringLiteral("Packages are not verified: %1 holds no key").arg(PackageVerifier::keyFile(m_folder)));
        m_unverifiedLogged = true;
        return true;
    }
    const QString signature = packagePath() + QStringLiteral(".sig");
    // The old signature is removed first, so a failed fetch leaves no file behind and check
    // reports MissingSignature.
    QFile::remove(signature);
    FtpRequest request = source.ftp;
    request.localPath = signature;
    request.remoteFile = version + QStringLiteral(".zip.sig");
    FtpProgress progress;
    progress.idle = [this] { m_view.keepResponsive(); };
    // The fetch's error text is not used; a failed fetch shows up only through the result of
    // check.
    ftpDownload(request, progress);

    const PackageVerifier::Result result = verifier.check(packagePath(), signature);
    if (result == PackageVerifier::Result::Verified)
        return true;
    // The refusal text number is 1 for a missing signature, 3 for a damaged key file and 2 for a
    // signature that does not verify. The log gets the matching reason.
    int text = 2;
    QString reason = QStringLiteral("the signature does not verify with the keys of base/update.pub");
    if (result == PackageVerifier::Result::MissingSignature) {
        text = 1;
        reason = QStringLiteral("the server has no signature %1").arg(request.remoteFile);
    } else if (result == PackageVerifier::Result::BadKeyFile) {
        text = 3;
        reason = verifier.keyError();
    }
    log.write(QStringLiteral("Signature"), QStringLiteral("%1.zip refused: %2").arg(version, reason));
    m_view.showStatus(m_texts.refusal(text));
    // The dialog shows the refusal text with the package's file name on the next line.
    m_dialogs.error(m_texts.refusal(text) + kCrLf + version + QStringLiteral(".zip"));
    // A refused package is not installed, and the chain ends with StayOpen.
    return false;
}

int UpdateChain::install()
{
    QString zipError;
    // The whole package is unpacked into upd/, where the script finds update.ini and its archives.
    if (!zip::extractAll(packagePath(), path(QStringLiteral("upd")), &zipError)) {
        // A package that cannot be unpacked is a failed pass, so it is fetched again next time.
        UpdateLog(path(QStringLiteral("Jupdate.ini"))).write(QStringLiteral("ExtrZip"), zipError);
        return 1;
    }
    // The script's status is returned unchanged: 0 when the package has no update.ini, 1 after any
    // logged failure.
    return UpdateScript(m_folder, *m_local, m_texts, m_view).run();
}

bool UpdateChain::pass(const Source& source, Outcome* outcome)
{
    QString version;
    if (!nextVersion(&version))
        return false;
    m_view.showProgress(0);
    // The site is checked before every pass. When it does not answer, the chain ends with StayOpen
    // after the dialog.
    if (!checkSiteReachable(source.site)) {
        m_dialogs.information(m_texts.status(UpdaterStatus::ServerUnreachable) + kCrLf
                              + m_texts.status(UpdaterStatus::CheckTheConnection));
        m_view.showProgress(0);
        return false;
    }

    const QString error = download(source, version);
    // An error text longer than five characters is logged with an empty prefix, and the station is
    // started. For example, "Cannot find file 43.zip." when the server has no next package ends
    // the chain this way.
    if (error.size() > 5) {
        UpdateLog(path(QStringLiteral("Jupdate.ini"))).write(QString(), error);
        m_view.showStatus(m_texts.status(UpdaterStatus::NoFurtherUpdates));
        m_view.showProgress(0);
        *outcome = endWithStation();
        return false;
    }
    // No text but no package means the local file could not be created; the station is started all
    // the same.
    if (!QFileInfo::exists(packagePath())) {
        *outcome = endWithStation();
        return false;
    }

    if (!packageAuthentic(source, version)) {
        m_view.showProgress(0);
        return false;
    }
    const int status = install();
    m_view.showProgress(0);
    // A failed install keeps the stored release, so the next press fetches the same package again.
    if (status == 1) {
        *outcome = failedPass();
        return false;
    }
    // An "instal" pass would fetch the same package again and again.
    if (version == kInstal) {
        *outcome = endWithStation();
        return false;
    }
    // Without the new number the next pass would install the same package again, for ever.
    const StationSettings settings(m_folder);
    // A failed write stops the chain with StayOpen after the dialog.
    if (!settings.storeRelease(version)) {
        m_dialogs.error(QStringLiteral("Cannot write %1").arg(settings.path()));
        return false;
    }
    return true;
}

UpdateChain::Outcome UpdateChain::endWithStation()
{
    // A station that cannot be started is reported, yet the outcome is still StationStarted and
    // the updater closes.
    if (!startStation(m_folder))
        m_dialogs.error(QStringLiteral("Cannot start %1").arg(path(QStringLiteral("zentor"))));
    return Outcome::StationStarted;
}

UpdateChain::Outcome UpdateChain::failedPass()
{
    // Both texts go into one dialog on separate lines, and the status line keeps the first text.
    m_dialogs.information(m_texts.status(UpdaterStatus::NotInstalled) + kCrLf
                          + m_texts.status(UpdaterStatus::ContactSupport));
    m_view.showStatus(m_texts.status(UpdaterStatus::NotInstalled));
    return Outcome::StayOpen;
}
