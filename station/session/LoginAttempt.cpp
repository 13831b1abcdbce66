/*
 * Runs one login. attempt performs the steps in order and returns an Outcome; run turns a
 * db::Error into a message box and Failed. The optional sink receives a status text as each stage
 * starts. The DataModule is changed along the way (usb, local database, server, credentials,
 * operatorId, loggedIn), so these fields show how far an attempt got. The static helpers build the
 * installation description from the executable's file information.
 */
#include "station/session/LoginAttempt.h"

#include "common/Cipher.h"
#include "common/EmbeddedServer.h"
#include "common/NumberText.h"
#include "common/StationSettings.h"
#include "common/WebCheck.h"
#include "station/data/CentralRetry.h"
#include "station/data/DataModule.h"

#include <QCoreApplication>
#include <QFileInfo>

LoginAttempt::LoginAttempt(DataModule& data, const LoginTexts& texts, StatusSink status)
    : m_data(data), m_texts(texts), m_status(std::move(status)),
      m_executable(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                : data.path(QStringLiteral("zentor")))
{
}

void LoginAttempt::status(const QString& text) const
{
    if (m_status)
        m_status(text);
}

LoginAttempt::Outcome LoginAttempt::run(const LoginInput& input)
{
    try {
        return attempt(input);
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
        return Outcome::Failed;
    }
}

LoginAttempt::Outcome LoginAttempt::attempt(const LoginInput& input)
{
    const StationSettings settings(m_data.session().folder());
    // Stored before any check, so the typed user, language and usb choice persist even when the
    // login fails.
    settings.storeLogin(input.user, input.lang, input.usb);
    m_data.usb = settings.usb();
    const QString version = settings.version();
    const int preferred = settings.preferredServer();

    // A station of another user (its own single-instance token) may work on the same folder.
    if (db::EmbeddedServer::isHeldElsewhere(m_data.session().folder())) {
        m_data.dialogs().information(
            MainTexts::load(m_data.session().folder(), input.lang).u(Message::AnotherStationRunning));
        return Outcome::AlreadyRunning;
    }
    m_data.openLocal();
    // With -1, the current server is kept; lookupServer runs either way.
    if (preferred != -1)
        m_data.makeServerCurrent(preferred);
    m_data.lookupServer();

    // Cleared before the checks, so a failed attempt never leaves an earlier login flag set.
    m_data.loggedIn = false;
    status(m_texts.checkingSite);
    // Stops before any central connection when the site's host does not answer.
    if (!checkSiteReachable(m_data.siteHost)) {
        status(m_texts.siteUnreachable);
        return Outcome::SiteUnreachable;
    }
    m_data.central().setServerCa(db::centralCaFile(m_data.session().folder()));
    m_data.setOperatorCredentials(input.user, input.password);
    // A node just moved to may refuse the login's write once (certification conflict) or
    // lose the connection: the login runs again on the server that answers then.
    CentralRetry(m_data).run([&] {
        status(m_texts.connecting);
        m_data.connectCentral();
        status(m_texts.checkingPassword);
        // The number of the server that answered, which may not be the looked-up one.
        m_data.logOperatorIn(
            installationDescription(m_data.session().folder(), m_executable, version, m_data.serverNumber()));
    });
    db::Result& row = m_data.operatorRow();
    // Zero rows and more than one row both refuse the login.
    if (row.rowCount() != 1) {
        status(m_texts.wrongLogin);
        return Outcome::NoSingleOperator;
    }
    m_data.operatorId = row.toInt(QStringLiteral("id"));
    m_data.loggedIn = true;
    return Outcome::LoggedIn;
}

QString LoginAttempt::executableDate(const QString& executable)
{
    const QFileInfo info(executable);
    const QDateTime when = info.exists() ? info.lastModified() : QDateTime();
    // A missing file or an invalid timestamp gives the fixed text instead of a date.
    return when.isValid() ? numtext::fileStamp(when) : QStringLiteral("неизв");
}

QString LoginAttempt::installationDescription(const QString& folder, const QString& executable, const QString& version,
                                              const QString& serverNumber)
{
    const QFileInfo info(executable);
    // A missing executable counts as 0 bytes.
    return folder + QStringLiteral("|размер-") + numtext::kibibytes(info.exists() ? info.size() : 0)
        + QStringLiteral(" Кб|дата файла-") + executableDate(executable) + QStringLiteral("|верс в ini файле-")
        + version + QStringLiteral("|номер сервера-") + serverNumber;
}
