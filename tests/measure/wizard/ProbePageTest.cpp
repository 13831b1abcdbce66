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

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QString kProlific = QStringLiteral("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");

// 80 characters as the probe streams them: a leading fragment, one skipped line, the eleven
// parsed lines "Z" + three digits, and a trailing fragment.
QByteArray packetOf(const QList<QByteArray>& parsed)
{
    QByteArray packet = "2\r\nZ900\r\n";
    for (const QByteArray& line : parsed)
        packet += line + "\r\n";
    packet += "Z9999";
    if (packet.size() != ProbeLink::kPacketSize)
        throw std::logic_error("a probe packet must keep the 80-character framing");
    return packet;
}

QByteArray packetOf(const QList<int>& values)
{
    QList<QByteArray> lines;
    for (int v : values)
        lines << "Z" + QByteArray::number(v).rightJustified(3, '0');
    return packetOf(lines);
}

QByteArray steady(int value) { return packetOf(QList<int>(11, value)); }

// The wizard in USB mode on its measurement page, entered by "Далее" of the patient page with
// a probe on a pty pair listed as a Prolific adapter (unless unplugged), whose device the
// operator may open unless it is locked.
class ProbePageTest : public WizardTest {
protected:
    enum class Adapter { Plugged, Unplugged, Locked };

    explicit ProbePageTest(Adapter adapter = Adapter::Plugged) : WizardTest(1)
    {
        if (adapter != Adapter::Unplugged)
            byId.link(kProlific, pty.stationEnd());
        if (adapter == Adapter::Locked) {
            EXPECT_TRUE(QFile::setPermissions(device(), {}));
            operatorAccess.emplace();
        }
        addPatient(1, QStringLiteral("Иванов Иван"), 1);
        openRegister();
        setRunMarker(0);
        EXPECT_EQ(wizard->startTest(1), TestingWizard::Start::Started);
        find<QComboBox>("ComboBox1")->setCurrentIndex(2);
        find<QComboBox>("ComboBox4")->setCurrentIndex(2);
        find<QLineEdit>("Edit2")->setText(QStringLiteral("x"));
        pages.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&pages));
        find<QPushButton>("Button1")->click();
        EXPECT_EQ(pages.currentIndex(), TestingWizard::MeasurementPageIndex);
        probe().reader().setQuietTime(probetiming::kTestQuietTime);
    }

    // Sends packets back to back, then lets the stream pause long enough for the timer.
    void sendThenPause(const QList<QByteArray>& packets)
    {
        for (const QByteArray& p : packets) {
            send(p);
            QTest::qWait(probetiming::packetGapMs(probe().reader()));
        }
        arrivals.thenPause(probe().reader());
    }

    void send(const QByteArray& packet)
    {
        pty.write(packet);
        arrivals.sent(packet);
        sent += packet;
    }

    QString device() const { return QFileInfo(pty.stationEnd()).canonicalFilePath(); }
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
    probetiming::Arrivals arrivals{wizard->probe().link()};
    QSignalSpy played{&wizard->probe().player(), &PromptPlayer::started};
};

class UnpluggedProbePageTest : public ProbePageTest {
protected:
    UnpluggedProbePageTest() : ProbePageTest(Adapter::Unplugged) {}
};

class LockedProbePageTest : public ProbePageTest {
protected:
    LockedProbePageTest() : ProbePageTest(Adapter::Locked) {}
};

// The live view in words and colour for each state, while the lamp keeps its own meaning (green:
// port open and probe free; red: contact or no port).
TEST_F(ProbePageTest, LiveViewShowsWhatTheProbeDoes)
{
    const QColor orange(255, 165, 0), blue(0, 90, 220), grey(128, 128, 128);
    EXPECT_EQ(label("ProbeState"), "Нет данных от щупа");
    EXPECT_EQ(stateLamp(), orange);
    EXPECT_EQ(lamp(), kGreen);
    EXPECT_TRUE(find<ProbeTraceView>("ProbeTrace")->trace().isEmpty());

    struct Step {
        const char* name;
        QByteArray packet;
        bool pause;
        const char* state;
        QColor colour;
        std::optional<QColor> shape1; // the lamp after the reading rule's tick
    };
    const Step steps[] = {
        {"free", steady(1), false, "Щуп не касается", kGreen, std::nullopt},
        {"touching", steady(500), false, "Контакт", kRed, std::nullopt},
        {"reading stored", steady(500), true, "Замер принят", blue, kRed},
        {"lifted", steady(0), true, "Щуп не касается", kGreen, kGreen},
    };
    for (const Step& s : steps) {
        if (s.pause) {
            sendThenPause({s.packet});
        } else {
            // Shown at once, well before the reading rule's tick.
            send(s.packet);
            for (int i = 0; i < 15 && label("ProbeState") != QString::fromUtf8(s.state); ++i)
                QTest::qWait(10);
        }
        EXPECT_EQ(label("ProbeState").toStdString(), s.state) << s.name;
        EXPECT_EQ(stateLamp(), s.colour) << s.name;
        if (s.shape1) {
            EXPECT_EQ(lamp(), *s.shape1) << s.name;
        }
    }
    EXPECT_EQ(cell(0, 1), 500);
    QList<double> trace;
    for (const QPointF& p : find<ProbeTraceView>("ProbeTrace")->trace())
        trace << p.y();
    EXPECT_EQ(trace, (QList<double>{0, 500, 500, 0}));

    pty.unplug();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !probe().isOpen(); }, 60000));
    EXPECT_EQ(label("ProbeState"), "Порт щупа закрыт");
    EXPECT_EQ(stateLamp(), grey);
}

// Where the operator is, across the change to the next point: the line above the picture and
// the framed cell follow each reading.
TEST_F(ProbePageTest, PositionWalksAcrossAColumnChange)
{
    ASSERT_TRUE(measurements().setCurrentRow(3));
    EXPECT_EQ(label("ProbePosition"), "Точка I (левая рука), замер 4 из 5");
    EXPECT_EQ(grid()->nextCell(), measurements().index(3, 1));
    touch({steady(300), steady(300)});
    EXPECT_EQ(label("ProbePosition"), "Точка I (левая рука), замер 5 из 5");
    EXPECT_EQ(grid()->nextCell(), measurements().index(4, 1));
    touch({steady(310), steady(310)});
    EXPECT_EQ(label("ProbePosition"), "Точка A (левая рука), замер 1 из 5");
    EXPECT_EQ(grid()->nextCell(), measurements().index(0, 2));
    find<QToolButton>("SpeedButton2")->click();
    EXPECT_EQ(label("ProbePosition"), "Точка A (правая рука), замер 1 из 5");
    EXPECT_EQ(stored("izmerusb"), gridWith({{{3, 1}, 300}, {{4, 1}, 310}}));
}

// "Повторить замер" clears the last reading and the next contact fills that cell; the walk then
// goes on from where it was and no other cell changes. Twice in a row goes back two readings.
TEST_F(ProbePageTest, RepeatedReadingLandsInItsCell)
{
    for (int v : {100, 200, 300})
        touch({steady(v), steady(v)});
    ASSERT_EQ(measurements().currentRow(), 3);
    find<QPushButton>("RepeatReading")->click();
    EXPECT_EQ(stored("izmerusb"), gridWith({{{0, 1}, 100}, {{1, 1}, 200}}));
    EXPECT_EQ(measurements().currentRow(), 2);
    EXPECT_EQ(grid()->nextCell(), measurements().index(2, 1));
    EXPECT_EQ(label("ProbePosition"), "Точка I (левая рука), замер 3 из 5");
    touch({steady(333), steady(333)});
    EXPECT_EQ(stored("izmerusb"), gridWith({{{0, 1}, 100}, {{1, 1}, 200}, {{2, 1}, 333}}));
    EXPECT_EQ(measurements().currentRow(), 3);

    find<QPushButton>("RepeatReading")->click();
    find<QPushButton>("RepeatReading")->click();
    EXPECT_EQ(stored("izmerusb"), gridWith({{{0, 1}, 100}}));
    EXPECT_EQ(measurements().currentRow(), 1);
    touch({steady(222), steady(222)});
    EXPECT_EQ(measurements().currentRow(), 2);
    touch({steady(344), steady(344)});
    EXPECT_EQ(measurements().currentRow(), 3);
    touch({steady(400), steady(400)});
    EXPECT_EQ(stored("izmerusb"), gridWith({{{0, 1}, 100}, {{1, 1}, 222}, {{2, 1}, 344}, {{3, 1}, 400}}));
    EXPECT_EQ(measurements().currentRow(), 4);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// A short or unstable contact is noted on its cell and announced under the grid; a steady one
// is not, and a repeat takes the note away with the reading.
TEST_F(ProbePageTest, DoubtfulContactIsMarked)
{
    struct Case {
        const char* name;
        QList<QByteArray> packets;
        const char* note; // part of the note; empty: none
    };
    const Case cases[] = {
        {"steady", {steady(600), steady(604), steady(598), steady(600)}, ""},
        {"unstable", {steady(400), steady(600), steady(400), steady(600)}, "неустойчивый контакт (разброс 20.0 %)"},
        {"short", {steady(600)}, "слишком короткий контакт (1 пак.)"},
    };
    int row = 0;
    for (const Case& c : cases) {
        touch(c.packets);
        ASSERT_EQ(measurements().currentRow(), row + 1) << c.name;
        const QString note = measurements().note(row, 1);
        EXPECT_EQ(note.isEmpty(), !*c.note) << c.name << ": " << note.toStdString();
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.note))) << c.name << ": " << note.toStdString();
        EXPECT_TRUE(note.startsWith(QStringLiteral("Замер %1 точки I").arg(row + 1)) || !*c.note) << c.name;
        EXPECT_EQ(label("ReadingNote"), note) << c.name;
        EXPECT_EQ(measurements().data(measurements().index(row, 1), Qt::BackgroundRole).isValid(), bool(*c.note))
            << c.name;
        ++row;
    }
    find<QPushButton>("RepeatReading")->click();
    EXPECT_TRUE(measurements().note(2, 1).isEmpty());
    EXPECT_TRUE(label("ReadingNote").isEmpty());
    EXPECT_FALSE(measurements().note(1, 1).isEmpty());
}

// The page as the operator sees it in each language, after two steady readings and an unstable
// one, the probe still resting on its point: every text comes from the language file. The
// pictures are kept as /tmp/zentor-measurement-<lang>.png for review.
TEST_F(ProbePageTest, PageInBothLanguages)
{
    for (const char* lang : {"ru", "en"}) {
        data.lang = QLatin1String(lang);
        const MainTexts texts = MainTexts::load(data.session().folder(), data.lang);
        texts.storeMessages(data.session());
        applyMainTexts(pages, texts);
        probe().enterMeasurement();
        find<QCheckBox>("StationValues")->setChecked(true);
        probe().reader().setQuietTime(probetiming::kTestQuietTime);
        touch({steady(612), steady(615), steady(610)});
        touch({steady(590), steady(596)});
        sendThenPause({steady(420), steady(640), steady(450), steady(660)});
        QStringList shown;
        for (const QWidget* w : wizard->measurementPage()->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            if (const auto* l = qobject_cast<const QLabel*>(w))
                shown << l->text();
            else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
                shown << b->text();
        }
        const QString all = shown.join('|');
        for (const QString& missing : {LanguageTexts::kMessageMissing, LanguageTexts::kCaptionMissing})
            EXPECT_FALSE(all.contains(missing)) << lang << ": " << all.toStdString();
        EXPECT_TRUE(all.contains(texts.u(80))) << lang;
        EXPECT_EQ(measurements().value(1, 1), 596) << lang;
        EXPECT_FALSE(measurements().note(2, 1).isEmpty()) << lang;
        EXPECT_TRUE(all.contains(measurements().note(2, 1))) << lang;
        EXPECT_TRUE(wizard->measurementPage()->grab().save(QStringLiteral("/tmp/zentor-measurement-%1.png").arg(lang)));
        sendThenPause({steady(0)});
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(ProbePageTest, EnteringThePageOpensTheFoundPort)
{
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(probe().isOpen());
    EXPECT_EQ(probe().portSetting(), QFileInfo(pty.stationEnd()).canonicalFilePath());
    EXPECT_TRUE(foundDisplay());
    EXPECT_EQ(lamp(), kGreen);
    EXPECT_EQ(measurements().currentRow(), 0);
    EXPECT_EQ(grid()->selectedColumn(), 1);
    EXPECT_EQ(wizard->measurementPage()->pictureFile(), "LI.gif");
}

// Readings come only after an 800 ms pause, one per contact, down the column; lifting the probe
// (values 0 and 1 only) turns the lamp green and asks for the next point once. The one test
// that waits the station's own quiet time.
TEST_F(ProbePageTest, OneReadingPerContactAfterAPause)
{
    probe().reader().setQuietTime(ProbeReader::kQuietTime);
    QElapsedTimer streaming;
    streaming.start();
    while (streaming.elapsed() < 2500) {
        send(steady(300));
        QTest::qWait(probetiming::streamGapMs(probe().reader()));
        ASSERT_EQ(cell(0, 1), 0);
    }
    QTest::qWait(probetiming::pauseMs(probe().reader()));
    EXPECT_EQ(cell(0, 1), 300);
    EXPECT_EQ(measurements().currentRow(), 1);
    EXPECT_EQ(grid()->selectedColumn(), 1);
    EXPECT_EQ(lamp(), kRed);
    EXPECT_EQ(prompts(), QStringList{"inru.mp3"});

    // Still on the point after a second pause: nothing more.
    sendThenPause({steady(310)});
    EXPECT_EQ(cell(1, 1), 0);
    EXPECT_EQ(measurements().currentRow(), 1);

    sendThenPause({steady(1)});
    EXPECT_EQ(lamp(), kGreen);
    sendThenPause({packetOf({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0})});
    EXPECT_EQ(prompts(), (QStringList{"inru.mp3", "nextru.mp3"}));

    sendThenPause({steady(320)});
    EXPECT_EQ(cell(1, 1), 320);
    EXPECT_EQ(measurements().currentRow(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();

    // The whole stream is kept for support.
    QFile log(probe().logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), sent);
}

// Averages of .5 go to the even neighbour; a line that is no number drops its packet.
TEST_F(ProbePageTest, RoundingAndMalformedPackets)
{
    struct Case {
        const char* name;
        QByteArray packet;
        int stored; // 0: dropped
    };
    const Case cases[] = {
        {"12.5 gives 12", packetOf({12, 13, 12, 13, 12, 13, 12, 13, 12, 13, 1}), 12},
        {"13.5 gives 14", packetOf({13, 14, 13, 14, 13, 14, 13, 14, 13, 14, 1}), 14},
        {"a malformed line",
         packetOf({"Z500", "Z500", "Z500", "Z5Q0", "Z500", "Z500", "Z500", "Z500", "Z500", "Z500", "Z500"}), 0},
        {"lower-case z counts",
         packetOf({"z040", "Z040", "zz40", "Z040", "Z040", "Z040", "Z040", "Z040", "Z040", "Z040", "Z040"}), 40},
    };
    int row = 0;
    for (const Case& c : cases) {
        sendThenPause({c.packet});
        EXPECT_EQ(cell(row, 1), c.stored) << c.name;
        if (c.stored == 0) {
            EXPECT_EQ(measurements().currentRow(), row) << c.name;
            continue;
        }
        EXPECT_EQ(measurements().currentRow(), ++row) << c.name;
        sendThenPause({steady(0)});
    }
}

TEST_F(ProbePageTest, LastCellHandsOverToNextAndLaterPacketsAreIgnored)
{
    ASSERT_TRUE(measurements().setCurrentRow(3));
    grid()->selectColumn(14);
    sendThenPause({steady(700)});
    sendThenPause({steady(0)});
    EXPECT_EQ(measurements().currentRow(), 4);
    sendThenPause({steady(710)});
    EXPECT_EQ(cell(4, 14), 710);
    EXPECT_TRUE(wizard->measurementPage()->nextHasFocus());
    EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("Button6"));
    const QColor before = lamp();
    sendThenPause({steady(0)});
    sendThenPause({steady(720)});
    EXPECT_EQ(lamp(), before);
    EXPECT_EQ(cell(4, 14), 710);
    EXPECT_EQ(measurements().currentRow(), 4);

    // "Далее" closes the port on the way to the run page.
    find<QPushButton>("Button6")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::RunPageIndex);
    EXPECT_FALSE(probe().isOpen());
    EXPECT_FALSE(probe().reader().timer().isActive());
}

// The row-number column names no point, so a contact there has no cell to go to: it is refused
// before the prompt, nothing is stored and the cursor stays. The touch is not taken, so once a
// point is selected the same contact is read at the next pause.
TEST_F(ProbePageTest, ContactWhileTheRowNumberIsSelectedIsRefused)
{
    grid()->selectColumn(0);
    sendThenPause({steady(400)});
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(stored("izmerusb"), MeasurementTable::Grid{});
    EXPECT_EQ(measurements().currentRow(), 0);
    EXPECT_FALSE(probe().reader().contactHeld());

    grid()->selectColumn(1);
    sendThenPause({steady(410)});
    EXPECT_EQ(cell(0, 1), 410);
    EXPECT_EQ(measurements().currentRow(), 1);
    EXPECT_EQ(prompts(), QStringList{"inru.mp3"});
}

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
