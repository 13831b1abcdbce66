// The probe's troubles on the measurement page: unplugged, locked, a missing prompt, no sound.
#include "ProbePageFixture.h"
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

namespace {

TEST_F(ProbePageTest, UnpluggedProbeIsReportedAndTheReadingsStay)
{
    sendThenPause({steady(450)});
    ASSERT_EQ(cell(0, 1), 450);
    pty.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown().empty(); }, 60000));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, "warning");
    EXPECT_EQ(dialogs.shown().front().text, "U86\r\nU70");
    EXPECT_FALSE(probe().isOpen());
    EXPECT_TRUE(notFoundDisplay());
    EXPECT_EQ(lamp(), kRed);
    EXPECT_EQ(cell(0, 1), 450);
    EXPECT_EQ(measurements().value(0, 1), 450);
    EXPECT_EQ(measurements().currentRow(), 1);
}

// A prompt that cannot be opened is the device error, and that reading is not stored; with the
// prompts switched off the same contact is stored.
TEST_F(ProbePageTest, MissingPromptIsReportedAndSkipsTheReading)
{
    ASSERT_TRUE(QFile::remove(data.path("img/inru.mp3")));
    sendThenPause({steady(222)});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, "error");
    EXPECT_TRUE(dialogs.shown().front().text.contains("inru.mp3"));
    EXPECT_EQ(cell(0, 1), 0);
    EXPECT_EQ(measurements().currentRow(), 0);

    find<QCheckBox>("CheckBox4")->setChecked(false);
    sendThenPause({steady(222)});
    EXPECT_EQ(cell(0, 1), 222);
    EXPECT_TRUE(played.isEmpty());
}

// A machine on which no prompt can be played (here: the media backend is not found) measures as
// any other: the readings are stored, no error interrupts the operator, and the silence is
// logged once rather than at every prompt.
TEST_F(ProbePageTest, WithoutAMediaBackendPromptsAreSilentAndReadingsStored)
{
    ASSERT_FALSE(media_backend::choose({}));
    static QStringList logged;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("zentor.media"))
                logged << text;
        });

    sendThenPause({steady(300)});
    sendThenPause({steady(1)});
    sendThenPause({steady(320)});
    sendThenPause({steady(1)});
    qInstallMessageHandler(previous);

    EXPECT_EQ(cell(0, 1), 300);
    EXPECT_EQ(cell(1, 1), 320);
    EXPECT_EQ(measurements().currentRow(), 2);
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(logged.size(), 1) << logged.join('|').toStdString();
    EXPECT_TRUE(logged.first().contains(QStringLiteral("ffmpeg"))) << logged.first().toStdString();
}

// Without an adapter the live view says the port is closed, in a colour of its own, and the lamp
// is red.
TEST_F(UnpluggedProbePageTest, LiveViewSaysThePortIsClosed)
{
    EXPECT_EQ(label("ProbeState"), "Порт щупа закрыт");
    EXPECT_EQ(stateLamp(), QColor(128, 128, 128));
    EXPECT_EQ(lamp(), kRed);
}

// No adapter at first: the driver button. A dialog closed without a port, when no adapter was
// ever found or the one found before has gone, leaves the not-found display without a box: there
// is no port to open. A probe found by the dialog's search is opened and the page is ready.
TEST_F(UnpluggedProbePageTest, DriverDialogOpensThePortItFound)
{
    EXPECT_FALSE(probe().isOpen());
    EXPECT_TRUE(notFoundDisplay());
    EXPECT_EQ(lamp(), kRed);
    EXPECT_TRUE(probe().portSetting().isEmpty());

    auto finishDialog = [this](bool plugIn) {
        QTimer::singleShot(0, [this, plugIn] {
            auto* dialog = qobject_cast<ConfigUsbDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (int tick = 0; tick < 99; ++tick)
                dialog->advanceProgress();
            if (plugIn)
                byId.link(kProlific, pty.stationEnd());
            dialog->findPort();
            if (!plugIn)
                dialog->closeDialog();
        });
    };
    struct Case {
        const char* name;
        std::optional<QString> setting; // none: as entering the page left it
    };
    const Case withoutPort[] = {
        {"no adapter found", std::nullopt},
        {"the adapter found before has gone", pty.folder() + "/gone"},
    };
    for (const Case& c : withoutPort) {
        if (c.setting)
            probe().portSetting() = *c.setting;
        grid()->selectColumn(5);
        finishDialog(false);
        find<QPushButton>("Button3")->click();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << c.name << ": " << dialogs.texts().join('|').toStdString();
        EXPECT_FALSE(probe().isOpen()) << c.name;
        EXPECT_TRUE(notFoundDisplay()) << c.name;
        EXPECT_EQ(lamp(), kRed) << c.name;
        EXPECT_EQ(grid()->selectedColumn(), 1) << c.name;
        dialogs.clear();
    }

    finishDialog(true);
    find<QPushButton>("Button3")->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(probe().isOpen());
    EXPECT_TRUE(foundDisplay());
    EXPECT_EQ(lamp(), kGreen);
    sendThenPause({steady(333)});
    EXPECT_EQ(cell(0, 1), 333);
}

// An adapter that is there but whose device only its group may open: the driver button stays
// and the operator is told which device, which group and what to do, in the interface language.
TEST_F(LockedProbePageTest, DeviceWithoutAccessSaysWhatToDo)
{
    const QString group = QFileInfo(device()).group();
    const QString user = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    EXPECT_FALSE(probe().isOpen());
    EXPECT_TRUE(notFoundDisplay());
    EXPECT_EQ(lamp(), kRed);
    QStringList messages;
    for (const char* lang : {"ru", "en"}) {
        data.lang = QLatin1String(lang);
        dialogs.clear();
        probe().enterMeasurement();
        ASSERT_EQ(dialogs.shown().size(), 1u) << lang;
        const QString text = dialogs.shown().front().text;
        EXPECT_EQ(dialogs.shown().front().kind.toStdString(), "warning") << lang;
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1) << lang;
        for (const QString& named : {device(), group, QStringLiteral("adduser %1 %2").arg(user, group)})
            EXPECT_TRUE(text.contains(named)) << lang << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(LanguageTexts::kMessageMissing)) << lang;
        EXPECT_TRUE(notFoundDisplay()) << lang;
        messages << text;
    }
    EXPECT_NE(messages[0].toStdString(), messages[1].toStdString());
}

} // namespace
