#include "station/session/MainStartup.h"

#include "common/EmbeddedServer.h"
#include "common/LanguageTexts.h"
#include "common/SqlText.h"
#include "common/StationSettings.h"
#include "station/backup/StationBackup.h"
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
    return m_data.usb == 1 ? QStringLiteral("izmerusb") : QStringLiteral("izmer");
}

void MainStartup::requireCentral() const
{
    if (!m_data.central().isConnected())
        throw db::Error(m_data.lastCentralError().isEmpty() ? QStringLiteral("Not connected to the central server")
                                                            : m_data.lastCentralError());
}

void MainStartup::startUp()
{
    m_view.openMeasurement(measurementTable());
    if (!m_instance.acquire()) {
        m_secondInstance = true;
        m_view.closeForSecondInstance(m_data.session().u(Message::AnotherStationRunning));
        return;
    }
    replacePendingUpdater(m_data.session().folder());
    useStationFormats();
    m_view.showHomePage();
    reportUnreferencedArchives();
    StationSettings(m_data.session().folder()).storeOperator(m_data.operatorId);
    composeTitle();
    m_view.openMeasurement(measurementTable());
    m_view.setCompanies(companies(m_data));
    m_view.openPatientRegister();
    m_view.openMeasurement(measurementTable());
    m_data.session().testKind = 1;
    showPendingMessages();
    CentralBracket central(m_data);
    requireCentral();
    m_view.setHelpEntryVisible(m_data.operatorRow().toInt(QStringLiteral("link_komp")) == 1);
    refreshLanguages();
}

// Only after a start that followed a crash: that is when a test can have been cut off between
// its archive and its history row, and listing the history's file names costs a moment.
void MainStartup::reportUnreferencedArchives()
{
    if (db::EmbeddedServer::lastRunClosed())
        return;
    const QString text = LanguageTexts::load(m_data.session().folder(), m_data.lang)
                             .text(QStringLiteral("arh1"), QStringLiteral("Unreferenced test archives: %1."));
    const QString notice = unreferenced_archives::notice(text, unreferenced_archives::list(m_data));
    if (!notice.isEmpty())
        m_data.dialogs().warning(notice);
}

void MainStartup::composeTitle()
{
    const db::RemoteParams& central = m_data.centralParams();
    const QString suffix = titleSuffix(central.host, central.port, m_data.operatorId,
                                       StationSettings(m_data.session().folder()).version());
    m_data.reconnectCentral();
    requireCentral();
    const QString linkNote = m_data.central().isEncrypted()
        ? LanguageTexts::load(m_data.session().folder(), m_data.lang)
              .text(QStringLiteral("tls1"), LanguageTexts::kCaptionMissing)
        : QString();
    m_view.setCaption(
        mainWindowTitle(m_view.caption(), m_data.operatorRow().text(QStringLiteral("fio")), suffix, linkNote));
}

Companies MainStartup::companies(DataModule& data)
{
    const QString list = data.operatorRow().text(QStringLiteral("id_vid"));
    db::Result companies = data.central().query(QStringLiteral("select * from komp_kat where id in (")
                                                + sql::idList(list) + QStringLiteral(") and blok=0"));
    Companies found;
    while (companies.next())
        found << Company{companies.toInt("id"), companies.text(QStringLiteral("name"))};
    std::sort(found.begin(), found.end(),
              [](const Company& a, const Company& b) { return a.listText() < b.listText(); });
    return found;
}

void MainStartup::showPendingMessages()
{
    const db::Result pending = m_data.central().query(MessageCenter::pendingStatement(m_data));
    if (!pending.isEmpty())
        m_view.showMessages();
}

void MainStartup::refreshLanguages()
{
    db::Result rows = m_data.central().query(QStringLiteral("select * from lang order by id"));
    QStringList codes;
    while (rows.next())
        codes << rows.text(QStringLiteral("shot_name"));
    rows.first();
    if (rows.atRow())
        m_data.keyboardLayout = rows.text(QStringLiteral("keyboard")).trimmed();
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
    if (outcome.file.isEmpty())
        m_data.dialogs().error(outcome.error);
}

void MainStartup::close()
{
    m_view.closeSerialPort();
    try {
        m_view.closePatientRegister();
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
    }
    if (!m_secondInstance)
        backUpIfDue();
    if (!m_secondInstance) {
        CentralBracket central(m_data);
        try {
            requireCentral();
            m_data.markOperatorOffline();
        } catch (const db::Error&) {
            // ReconnectCentral has told the operator; the station still closes and releases
            // its local database.
        }
    }
    m_data.closeLocal();
}
