#include "station/measure/wizard/ProbeController.h"

#include "common/LanguageTexts.h"
#include "common/StationSettings.h"
#include "station/data/DataModule.h"
#include "station/measure/probe/PortAccess.h"
#include "station/measure/probe/SerialPortFinder.h"
#include "station/measure/probe/ui/ConfigUsbDialog.h"
#include "station/measure/readings/MeasurementModel.h"
#include "station/measure/wizard/MeasurementGrid.h"
#include "station/measure/wizard/MeasurementPage.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

ProbeController::ProbeController(DataModule& data, MeasurementPage& page, MeasurementModel& measurements,
                                 QObject* parent)
    : QObject(parent), m_data(data), m_page(page), m_measurements(measurements), m_reader(hooks())
{
    connect(&m_link, &ProbeLink::packet, &m_reader, &ProbeReader::packetArrived);
    connect(&m_link, &ProbeLink::packet, this, &ProbeController::watchPacket);
    m_clock.start();
    m_traceTimer.setInterval(250);
    connect(&m_traceTimer, &QTimer::timeout, this, &ProbeController::showTrace);
    connect(&m_link, &ProbeLink::lost, this, &ProbeController::probeLost);
    connect(&m_player, &PromptPlayer::failed, this, [this](const QString& error) { m_data.dialogs().error(error); });
    connect(m_page.findChild<QPushButton*>(QStringLiteral("Button3")), &QPushButton::clicked, this,
            &ProbeController::installDriver);
}

ProbeReader::Hooks ProbeController::hooks()
{
    ProbeReader::Hooks h;
    h.finished = [this] { return m_page.nextHasFocus(); };
    h.pointSelected = [this] { return m_page.grid()->selectedColumn() >= 1; };
    h.storeReading = [this](int value) { storeReading(value); };
    h.advance = [this] { return advance(); };
    h.playPrompt = [this](const QString& prompt) { playPrompt(prompt); };
    h.promptsOn = [this] { return m_page.promptsOn(); };
    h.showContact = [this](bool contact) { m_page.setContact(contact); };
    h.reportError = [this](const QString& error) { m_data.dialogs().error(error); };
    return h;
}

QString ProbeController::logPath() const { return m_data.path(QStringLiteral("base/probe.log")); }

// A port left open by an earlier visit of the page is closed first, so that a probe that is no
// longer found does not go on writing into the new test.
void ProbeController::enterMeasurement()
{
    m_link.close();
    m_limits = ContactMonitor::readLimits(StationSettings(m_data.session().folder()));
    portChanged(false);
    m_page.setContact(true);
    m_reader.reset();
    const QString found = serial_port_finder::find();
    m_page.startAtFirstPoint();
    QFile::remove(logPath());
    if (!found.isEmpty()) {
        m_portSetting = found;
        if (openPort()) {
            m_page.showProbePort(true);
            return;
        }
    }
    m_page.showProbePort(false);
}

void ProbeController::close()
{
    m_link.close();
    m_reader.timer().stop();
    portChanged(false);
}

void ProbeController::portChanged(bool open)
{
    if (open) {
        m_monitor.portOpened();
        m_traceTimer.start();
    } else {
        m_monitor.portClosed();
        m_traceTimer.stop();
    }
    m_page.showProbeState(m_monitor.state());
    showTrace();
}

void ProbeController::showTrace() { m_page.showTrace(m_monitor.trace(), m_clock.elapsed()); }

void ProbeController::watchPacket(const QString& packet)
{
    if (m_monitor.packet(ProbeReader::parse(packet), m_clock.elapsed()))
        m_page.showProbeState(m_monitor.state());
    showTrace();
}

void ProbeController::storeReading(int value)
{
    m_measurements.setReading(m_page.grid()->selectedColumn(), value);
    m_page.noteReading(m_monitor.readingTaken(), m_limits);
    m_page.showProbeState(m_monitor.state());
}

ConfigUsbDialog& ProbeController::configUsb()
{
    if (!m_configUsb)
        m_configUsb = new ConfigUsbDialog(m_data, m_portSetting, m_page.window());
    return *m_configUsb;
}

// A setting that names no device (nothing found yet, or an adapter found before and unplugged
// since) has no port to open: the not-found display, without the serial error.
void ProbeController::installDriver()
{
    configUsb().exec();
    m_page.grid()->setFocus();
    m_page.grid()->selectColumn(1);
    m_page.showPointGuide();
    if (m_portSetting.isEmpty() || !QFileInfo::exists(m_portSetting))
        m_page.showProbePort(false);
    else if (openPort())
        m_page.showProbePort(true);
}

// A port that will not open is the serial component's error in the error box, unless only its
// permissions keep the operator out: then what to do about it.
bool ProbeController::openPort()
{
    if (m_link.open(m_portSetting, logPath())) {
        portChanged(true);
        return true;
    }
    if (const auto refused = port_access::refused(m_portSetting))
        m_data.dialogs().warning(
            port_access::message(LanguageTexts::load(m_data.session().folder(), m_data.lang), *refused));
    else
        m_data.dialogs().error(m_link.errorString());
    return false;
}

void ProbeController::playPrompt(const QString& prompt)
{
    m_player.play(m_data.path(QStringLiteral("img/%1%2.mp3").arg(prompt, m_data.lang)));
}

// A missing point picture is reported by the refresh, yet the contact still counts as taken:
// otherwise the same touch would be stored again in the next cell.
bool ProbeController::advance()
{
    if (!m_page.nextCell() && m_page.nextHasFocus())
        return false;
    m_page.showPointGuide();
    return true;
}

// The readings are already posted; the operator learns that the probe is gone and gets the
// driver button back to find it again.
void ProbeController::probeLost()
{
    portChanged(false);
    m_page.showProbePort(false);
    m_data.dialogs().warning(m_data.session().u(Message::ProbePortNotFound) + QStringLiteral("\r\n")
                             + m_data.session().u(Message::ConnectTheProbe));
}
