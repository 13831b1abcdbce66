/*
 * Builds probe packets and a fixture that drives the testing wizard onto its measurement page,
 * with a probe on a pty pair. The packet helpers frame readings into the 80-character stream that
 * the probe link checks. The constructor adds a patient, starts a test, fills the patient page and
 * clicks through, then shortens the reader's quiet time. Tests feed data through send or
 * sendThenPause, which write to the pty and report each packet to the timing helper. Results are
 * read back from the stored grid, the model and named widgets. Subclasses choose an unplugged or
 * locked adapter.
 */
#pragma once

#include "ProbeTiming.h"
#include "PtyPair.h"
#include "WizardFixture.h"
#include "common/LanguageTexts.h"
#include "common/MediaBackend.h"
#include "station/measure/probe/ui/ConfigUsbDialog.h"
#include "station/measure/wizard/MeasurementGrid.h"
#include "station/measure/wizard/ProbeController.h"
#include "station/measure/wizard/ProbeTraceView.h"
#include "station/measure/wizard/RoundIndicator.h"
#include "station/session/InterfaceTexts.h"
#include "station/shell/MainTextTargets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

// Probe packets and the wizard on its measurement page with a probe on a pty pair.
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QString kProlific = QStringLiteral("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");

// 80 characters as the probe streams them: a leading fragment, one skipped line, the eleven
// parsed lines "Z" + three digits, and a trailing fragment.
inline QByteArray packetOf(const QList<QByteArray>& parsed)
{
    QByteArray packet = "2\r\nZ900\r\n";
    for (const QByteArray& line : parsed)
        packet += line + "\r\n";
    packet += "Z9999";
    if (packet.size() != ProbeLink::kPacketSize)
        throw std::logic_error("a probe packet must keep the 80-character framing");
    return packet;
}

inline QByteArray packetOf(const QList<int>& values)
{
    QList<QByteArray> lines;
    for (int v : values)
        lines << "Z" + QByteArray::number(v).rightJustified(3, '0');
    return packetOf(lines);
}

inline QByteArray steady(int value) { return packetOf(QList<int>(11, value)); }

// The wizard in USB mode on its measurement page, entered by "Далее" of the patient page with
// a probe on a pty pair listed as a Prolific adapter (unless unplugged), whose device the
// operator may open unless it is locked.
class ProbePageTest : public WizardTest {
protected:
    enum class Adapter { Plugged, Unplugged, Locked };

    explicit ProbePageTest(Adapter adapter = Adapter::Plugged) : WizardTest(1)
    {
        // Unplugged leaves the by-id folder without the adapter link, so entering the page finds
        // no port.
        if (adapter != Adapter::Unplugged)
            byId.link(kProlific, pty.stationEnd());
        if (adapter == Adapter::Locked) {
            // An empty permission set clears every bit on the resolved device path, not on the
            // by-id link.
            EXPECT_TRUE(QFile::setPermissions(device(), {}));
            operatorAccess.emplace();
        }
        addPatient(1, QStringLiteral("Иванов Иван"), 1);
        openRegister();
        setRunMarker(0);
        EXPECT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
        // These patient-page entries are made before Button1's click, which the next check expects
        // to land on the measurement page.
        find<QComboBox>("ComboBox1")->setCurrentIndex(2);
        find<QComboBox>("ComboBox4")->setCurrentIndex(2);
        find<QLineEdit>("Edit2")->setText(QStringLiteral("x"));
        pages.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&pages));
        find<QPushButton>("Button1")->click();
        EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex);
        // Set last, after the page has been entered, so every test starts with the short test
        // quiet time unless it sets another.
        probe().reader().setQuietTime(probetiming::kTestQuietTime);
    }

    // Sends packets back to back, then lets the stream pause long enough for the timer.
    void sendThenPause(const QList<QByteArray>& packets)
    {
        for (const QByteArray& p : packets) {
            send(p);
            // Each packet is followed by the reader's packet gap before the next one is written.
            QTest::qWait(probetiming::packetGapMs(probe().reader()));
        }
        arrivals.thenPause(probe().reader());
    }

    void send(const QByteArray& packet)
    {
        pty.write(packet);
        arrivals.sent(packet);
        // Collects every byte written, so a test can compare it with the probe's log file.
        sent += packet;
    }

    QString device() const { return QFileInfo(pty.stationEnd()).canonicalFilePath(); }
    // Columns are 1-based here and in gridWith: cell(0, 1) reads stored element [0][0].
    double cell(int row, int column) { return stored("izmerusb")[size_t(row)][size_t(column - 1)]; }
    MeasurementModel& measurements() { return wizard->measurements(); }
    MeasurementGrid* grid() { return wizard->measurementPage()->grid(); }
    ProbeController& probe() { return wizard->probe(); }
    QColor lamp() { return find<RoundIndicator>("Shape1")->colour(); }
    QColor stateLamp() { return find<RoundIndicator>("ProbeStateLamp")->colour(); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    // A contact of these packets, then the probe lifted.
    void touch(const QList<QByteArray>& packets)
    {
        sendThenPause(packets);
        sendThenPause({steady(0)});
    }
    MeasurementTable::Grid gridWith(std::initializer_list<std::pair<std::pair<int, int>, double>> cells)
    {
        MeasurementTable::Grid g{};
        for (const auto& [at, value] : cells)
            g[size_t(at.first)][size_t(at.second - 1)] = value;
        return g;
    }
    bool shown(const char* name) { return !find<QWidget>(name)->isHidden(); }
    bool foundDisplay()
    {
        // The exact opposite of notFoundDisplay over the same five widgets.
        return shown("Label69") && shown("CheckBox4") && !shown("Button3") && !shown("Label68") && !shown("Label70");
    }
    bool notFoundDisplay()
    {
        return !shown("Label69") && !shown("CheckBox4") && shown("Button3") && shown("Label68") && shown("Label70");
    }
    QStringList prompts()
    {
        QStringList names;
        for (const QList<QVariant>& call : played)
            names << QFileInfo(call.at(0).toString()).fileName();
        return names;
    }

    UdevRulesFolder udevRules;
    SerialById byId;
    PtyPair pty;
    std::optional<OperatorFileAccess> operatorAccess;
    QByteArray sent;
    // Members are built after the WizardTest base, so wizard already exists for these two.
    probetiming::Arrivals arrivals{wizard->probe().link()};
    QSignalSpy played{&wizard->probe().player(), &PromptPlayer::started};
};

class UnpluggedProbePageTest : public ProbePageTest {
protected:
    // The whole fixture constructor runs with no adapter link.
    UnpluggedProbePageTest() : ProbePageTest(Adapter::Unplugged) {}
};

class LockedProbePageTest : public ProbePageTest {
protected:
    LockedProbePageTest() : ProbePageTest(Adapter::Locked) {}
};
