/*
 * Presses the run page's button "Button9" through the wizard and checks what a run leaves behind:
 * a dan row, an archive under arh, drawn pages under TD, a history row, one opened file and the
 * pr_sb marker in tavrix.ini. SetUp connects a CentralDatabase, adds one patient, fills izmer,
 * attaches a WizardRun and swaps the desktop opener for one that only records paths. TearDown puts
 * the default opener back. Tests queue answers with dialogs.answerNext and read back the texts
 * shown, so they can follow each question a press asks.
 */
#include "station/measure/wizard/WizardRun.h"
#include "CentralServer.h"
#include "WizardFixture.h"
#include "common/Desktop.h"
#include "common/LanguageTexts.h"
#include "common/ZipArchive.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

// The run page's "Выполнить" through the wizard, on the demo knowledge base and layouts.
class WizardRunTest : public WizardTest {
protected:
    void SetUp() override
    {
        central = std::make_unique<CentralDatabase>(true);
        data.setCentralParams(central->params());
        data.lang = "ru";
        addPatient(1, "Сидорова Анна", 0, "1982-11-30");
        openRegister();
        data.session().patientId = 1;
        data.session().testKind = 1;
        // Every l-column of izmer becomes 14. Then row id 3 gets li=20 and lza=9, which the first
        // test reads back as I3 = 20 in dan.
        fill("izmer", 14);
        data.local().execute("update izmer set li=20, lza=9 where id=3");
        run = std::make_unique<WizardRun>(data, *wizard, *reg);
        run->attach();
        wizard->runPage()->setCompanies({{1, "NutriCore"}, {20, "Su-Jok Consult"}});
        // Nothing is opened. The local path is recorded and success is reported, so opened counts
        // files the run tried to show.
        desktop::setOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override { desktop::setOpener({}); }

    void press() { QTest::mouseClick(find<QPushButton>("Button9"), Qt::LeftButton); }
    // The default is -1, so a missing key differs from the 0 and 1 the tests expect.
    int marker() { return ini::readInteger(data.path("base/tavrix.ini"), "Options", "pr_sb", -1); }

    std::unique_ptr<CentralDatabase> central;
    std::unique_ptr<WizardRun> run;
    QStringList opened;
};

TEST_F(WizardRunTest, ButtonRunsTheTestIntoHistoryAndArchive)
{
    find<QComboBox>("ComboBox6")->setCurrentIndex(0);
    // One "Yes" is queued for the run's confirmation question.
    dialogs.answerNext(true);
    press();
    // 0 is expected after a successful run. On failure, the shown dialog texts are printed.
    ASSERT_EQ(marker(), 0) << qPrintable(dialogs.texts().join(" | "));
    db::Result row = data.local().query("select * from dan where id_pac=1");
    ASSERT_TRUE(row.next());
    const QString archive = row.text("file_name");
    EXPECT_TRUE(archive.endsWith("_7.zip"));
    EXPECT_TRUE(QFile::exists(data.path("arh/" + archive)));
    EXPECT_TRUE(QFile::exists(data.path("TD/nazn1.bmp")));
    EXPECT_EQ(row.toInt("I3"), 20);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(reg->history().rowCount(), 1);
}

// One test per set of readings: a second press for the same patient, readings and choices (a
// press that waited for the first run, or a deliberate one) asks first, and "No" stores nothing;
// changed readings run without that question.
TEST_F(WizardRunTest, TheSameReadingsRunAgainOnlyWhenTheOperatorAsks)
{
    find<QComboBox>("ComboBox6")->setCurrentIndex(0);
    const auto tests = [this] { return data.local().query("select * from dan where id_pac=1").rowCount(); };
    dialogs.answerNext(true);
    press();
    ASSERT_EQ(tests(), 1) << qPrintable(dialogs.texts().join(" | "));
    // "?" is the fallback if the key is missing. The test compares dialog texts against this
    // loaded text.
    const QString again = LanguageTexts::load(data.session().folder(), "ru").text("run_again", "?");

    dialogs.clear();
    // The only question asked is run_again, and "No" leaves dan at one row.
    dialogs.answerNext(false);
    press();
    EXPECT_EQ(tests(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().text, again);

    dialogs.clear();
    // Two answers are queued: one for run_again and one for the confirmation that follows.
    dialogs.answerNext(true);
    dialogs.answerNext(true);
    press();
    EXPECT_EQ(tests(), 2);

    // Changing one reading makes the readings new, so a single queued "Yes" is enough and
    // run_again is not shown.
    data.local().execute("update izmer set li=21 where id=3");
    dialogs.clear();
    dialogs.answerNext(true);
    press();
    EXPECT_EQ(tests(), 3);
    EXPECT_FALSE(dialogs.texts().contains(again));
}

TEST_F(WizardRunTest, RefusedConfirmationAndFailingPageLeaveTheMarker)
{
    find<QComboBox>("ComboBox6")->setCurrentIndex(0);
    dialogs.answerNext(false);
    press();
    // After a refused confirmation, the marker reads 1.
    EXPECT_EQ(marker(), 1);

    // A page that cannot be drawn: its template is gone from the archive of templates.
    QFile::remove(data.path("img/shablon.imz"));
    QString error;
    folder.write("tpl/none.bmp", "BM");
    // The template archive is rebuilt to hold only a two-byte file named none.bmp.
    ASSERT_TRUE(zip::create(data.path("img/shablon.imz"), {folder.file("tpl/none.bmp")}, &error));
    dialogs.answerNext(true);
    press();
    EXPECT_EQ(marker(), 1);
    // Since each text equals its key, this shows that the last dialog joins texts U38 and U83 with
    // CRLF.
    EXPECT_TRUE(dialogs.shown().back().text.startsWith("U38\r\nU83"));
    EXPECT_EQ(data.local().query("select * from dan").rowCount(), 0);
    // The failed run leaves neither a dan row nor files in TD.
    EXPECT_TRUE(QDir(data.path("TD")).isEmpty());
}

} // namespace
