// Readings the probe gives on the measurement page: one per contact, where it lands, how it is
// rounded, and what is refused.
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

    // "Далее" closes the port on the way to the run page (the cells not measured here filled, so
    // that the grid makes a result).
    for (const QString& column : MeasurementTable::columns())
        data.local().execute(QStringLiteral("update izmerusb set %1=500 where %1=0").arg(column));
    measurements().reopen();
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

} // namespace
