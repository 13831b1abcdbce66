// What the measurement page shows of the probe: the live view, doubtful contacts, both languages
// and the port opened on entering.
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

} // namespace
