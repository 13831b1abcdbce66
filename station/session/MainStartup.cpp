/*
 * Runs the main window's start-up and shutdown against a DataModule and a MainView. activate runs
 * startUp once and shows a database error as a message. startUp takes the single-instance lock and
 * prepares local state. It then reads everything needed from the central server into a
 * CentralFacts value inside a retry, and only afterwards updates the view. close works in order:
 * serial port, patient register, an optional backup, the operator's offline mark, and last the
 * local database. m_secondInstance is set when the lock fails, and close then skips the backup and
 * the offline mark.
 */
#include "station/session/MainStartup.h"

#include "common/EmbeddedServer.h"
#include "common/LanguageTexts.h"
#include "common/SqlText.h"
#include "common/StationSettings.h"
#include "station/backup/StationBackup.h"
#include "station/data/CentralRetry.h"
#include "station/data/DataModule.h"
#include "station/data/UnreferencedArchives.h"
#include "station/remote/MessageCenter.h"
#include "station/session/KeyboardLayout.h"
#include "station/session/UpdaterReplacement.h"
#include "station/session/WindowTitle.h"

#include <QLocale>
#include <algorithm>

namespace {
// Number texts use "." whatever the desktop's locale; dates are formatted explicitly.
void useStationFormats()
{
    QLocale c = QLocale::c();
    // Without group separators, 1234 prints as "1234" rather than "1,234".
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
}
} // namespace

MainStartup::MainStartup(DataModule& data, MainView& view, QString lockPath)
    : m_data(data), m_view(view), m_instance(std::move(lockPath))
{
}

void MainStartup::activate()
{
    // A second call does nothing, even when the first failed.
    if (m_activated)
        return;
    m_activated = true;
    try {
        startUp();
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
    }
}

QString MainStartup::measurementTable() const
{
    // usb == 1 selects the USB table; any other value selects the plain one.
    return m_data.usb == 1 ? QStringLiteral("izmerusb") : QStringLiteral("izmer");
}

void MainStartup::requireCentral() const
{
    // Raised as a db::Error, so callers' db::Error handling covers it; the text is the last
    // central error, or a fixed one when none was recorded.
    if (!m_data.central().isConnected())
        throw db::Error(m_data.lastCentralError().isEmpty() ? QStringLiteral("Not connected to the central server")
                                                            : m_data.lastCentralError());
}

void MainStartup::startUp()
{
    m_view.openMeasurement(measurementTable());
    if (!m_instance.acquire()) {
        m_secondInstance = true;
        // A second instance closes the window with the AnotherStationRunning message, and nothing
        // more starts.
        m_view.closeForSecondInstance(m_data.session().u(Message::AnotherStationRunning));
        return;
    }
    replacePendingUpdater(m_data.session().folder());
    // Set before the home page shows any numbers.
    useStationFormats();
    m_view.showHomePage();
    reportUnreferencedArchives();
    StationSettings(m_data.session().folder()).storeOperator(m_data.operatorId);
    // Everything the start-up reads from the central server, in one piece that can run again on
    // the next server; the window changes only once it has all of it.
    CentralFacts facts;
    // On a retry readCentralFacts runs again from the start and replaces facts whole, so no partly
    // read set reaches the view.
    CentralRetry(m_data).runConnected([&] { facts = readCentralFacts(); });
    m_view.setCaption(facts.caption);
    m_view.openMeasurement(measurementTable());
    m_view.setCompanies(facts.companies);
    m_view.openPatientRegister();
    m_view.openMeasurement(measurementTable());
    m_data.session().testKind = 1;
    if (facts.messagesPending)
        m_view.showMessages();
    m_view.setHelpEntryVisible(facts.helpEntryVisible);
    useLanguages(facts.languages, facts.keyboardLayout);
}

// Only after a start that followed a crash: that is when a test can have been cut off between
// its archive and its history row, and listing the history's file names costs a moment.
void MainStartup::reportUnreferencedArchives()
{
    // After a clean close there is nothing to look for.
    if (db::EmbeddedServer::lastRunClosed())
        return;
    const QString text = LanguageTexts::load(m_data.session().folder(), m_data.lang)
                             .text(QStringLiteral("arh1"), QStringLiteral("Unreferenced test archives: %1."));
    const QString notice = unreferenced_archives::notice(text, unreferenced_archives::list(m_data));
    // An empty notice shows nothing.
    if (!notice.isEmpty())
        m_data.dialogs().warning(notice);
}

MainStartup::CentralFacts MainStartup::readCentralFacts() const
{
    requireCentral();
    CentralFacts facts;
    const db::RemoteParams& central = m_data.centralParams();
    const QString suffix = titleSuffix(central.host, central.port, m_data.operatorId,
                                       StationSettings(m_data.session().folder()).version());
    // The link note is read only for an encrypted connection.
    const QString linkNote = m_data.central().isEncrypted()
        ? LanguageTexts::load(m_data.session().folder(), m_data.lang)
              .text(QStringLiteral("tls1"), LanguageTexts::kCaptionMissing)
        : QString();
    facts.caption =
        mainWindowTitle(m_view.caption(), m_data.operatorRow().text(QStringLiteral("fio")), suffix, linkNote);
    facts.companies = companies(m_data);
    facts.messagesPending = !m_data.central().query(MessageCenter::pendingStatement(m_data)).isEmpty();
    facts.helpEntryVisible = m_data.operatorRow().toInt(QStringLiteral("link_komp")) == 1;
    // Languages come in id order; the keyboard layout is taken from the first row.
    db::Result rows = m_data.central().query(QStringLiteral("select * from lang order by id"));
    while (rows.next())
        facts.languages << rows.text(QStringLiteral("shot_name"));
    // Rewinds after the loop; with an empty table atRow is false and the layout stays unset.
    rows.first();
    if (rows.atRow())
        facts.keyboardLayout = rows.text(QStringLiteral("keyboard")).trimmed();
    return facts;
}

Companies MainStartup::companies(DataModule& data)
{
    const QString list = data.operatorRow().text(QStringLiteral("id_vid"));
    // id_vid is turned into an SQL id list, and companies with blok not 0 are left out.
    db::Result companies = data.central().query(QStringLiteral("select * from komp_kat where id in (")
                                                + sql::idList(list) + QStringLiteral(") and blok=0"));
    Companies found;
    while (companies.next())
        found << Company{companies.toInt("id"), companies.text(QStringLiteral("name"))};
    std::sort(found.begin(), found.end(),
              [](const Company& a, const Company& b) { return a.listText() < b.listText(); });
    return found;
}

void MainStartup::useLanguages(const QStringList& codes, const std::optional<QString>& keyboardLayout)
{
    // With no layout read, the one already in m_data is kept; it is activated only when at least
    // one language exists.
    if (keyboardLayout)
        m_data.keyboardLayout = *keyboardLayout;
    StationSettings(m_data.session().folder()).storeLanguages(codes);
    if (!codes.isEmpty())
        keyboard::activate(m_data.keyboardLayout);
}

void MainStartup::backUpIfDue()
{
    const station_backup::Settings settings = station_backup::Settings::read(m_data.session().folder());
    if (!m_data.isLocalOpen() || !station_backup::isDue(settings, QDateTime::currentDateTime()))
        return;
    // A failed backup is reported; the station still closes and keeps its data as it is.
    const station_backup::Outcome outcome = station_backup::backUp(m_data, settings);
    // An empty file name marks a failed backup, whose error is shown.
    if (outcome.file.isEmpty())
        m_data.dialogs().error(outcome.error);
}

void MainStartup::close()
{
    m_view.closeSerialPort();
    // A patient-register error is shown and closing goes on.
    try {
        m_view.closePatientRegister();
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
    }
    if (!m_secondInstance)
        backUpIfDue();
    if (!m_secondInstance) {
        try {
            CentralRetry(m_data).runConnected([&] {
                requireCentral();
                m_data.markOperatorOffline();
            });
        } catch (const db::Error&) {
            // ReconnectCentral has told the operator; the station still closes and releases
            // its local database.
        }
    }
    // The local database is closed last, whatever happened before.
    m_data.closeLocal();
}
