#pragma once

#include "station/measure/probe/ContactMonitor.h"
#include "station/measure/probe/ProbeLink.h"
#include "station/measure/probe/ProbeReader.h"
#include "station/measure/probe/PromptPlayer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class ConfigUsbDialog;
class DataModule;
class MeasurementModel;
class MeasurementPage;

// The USB probe on the measurement page: opens the port when the page is entered in USB mode
// and after the driver dialog, closes it when the page is completed or the main window
// closes, and binds the reader's readings, prompts and contact lamp to the page and its grid.
// The raw stream of the current test is kept in base/probe.log; it starts afresh each time the
// page is entered, so a port reopened after the driver dialog adds to it. Every packet also goes
// to the contact monitor, whose state, trace and contact quality the page shows; the limits of
// a doubtful contact are read from base/tavrix.ini each time the page is entered.
class ProbeController : public QObject {
    Q_OBJECT

public:
    ProbeController(DataModule& data, MeasurementPage& page, MeasurementModel& measurements, QObject* parent = nullptr);

    // Entering the measurement page in USB mode: silent lookup, first cell, found or not-found display.
    void enterMeasurement();
    // Closes the port and stops the probe timer (page completed, main window closing).
    void close();
    // "Установить драйвер": the driver dialog, then the port under the setting it left.
    void installDriver();

    // The serial port setting: the device the last lookup found or the operator chose; empty
    // until one is known.
    QString& portSetting() { return m_portSetting; }
    QString logPath() const;
    bool isOpen() const { return m_link.isOpen(); }
    ProbeLink& link() { return m_link; }
    ProbeReader& reader() { return m_reader; }
    PromptPlayer& player() { return m_player; }
    // The driver dialog TConfigUsb, made on first use and kept.
    ConfigUsbDialog& configUsb();

private:
    ProbeReader::Hooks hooks();
    bool openPort();
    void playPrompt(const QString& prompt);
    bool advance();
    void probeLost();
    void watchPacket(const QString& packet);
    void storeReading(int value);
    void portChanged(bool open);
    void showTrace();

    DataModule& m_data;
    MeasurementPage& m_page;
    MeasurementModel& m_measurements;
    QString m_portSetting;
    ProbeLink m_link;
    ProbeReader m_reader;
    ContactMonitor m_monitor;
    ContactMonitor::Limits m_limits;
    QElapsedTimer m_clock;
    // Moves the trace on while the stream rests.
    QTimer m_traceTimer;
    PromptPlayer m_player;
    ConfigUsbDialog* m_configUsb = nullptr;
};
