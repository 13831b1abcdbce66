// The main window's start-up: title, lists, texts, pending messages, a second station and the
// updater's replacement.
#include "LockHolder.h"
#include "MainWindowFixture.h"

#include "ChildProcess.h"
#include "PtyPair.h"
#include "ReportCheck.h"
#include "common/Desktop.h"
#include "station/backup/RestoreOnStart.h"
#include "station/backup/StationBackup.h"
#include "station/measure/run/ResultView.h"
#include "station/measure/wizard/ProbeController.h"
#include "station/measure/wizard/TestingWizard.h"
#include "station/patients/PatientTable.h"
#include "station/patients/ui/PatientGrid.h"
#include "station/remote/Links.h"
#include "station/remote/ui/MessagesWindow.h"
#include "station/session/KeyboardLayout.h"
#include "station/session/SingleInstance.h"
#include "station/session/WindowTitle.h"
#include "station/shell/GroupBar.h"
#include "station/shell/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The central language row 1 gets a keyboard code padded with spaces; start-up must trim it, keep
// it in data.keyboardLayout and activate it. The title is the F1 text, a dash, the operator's
// name, two spaces and a suffix built from operator id 42, the host, the release and the central
// port.
TEST_F(MainWindowTest, StartUpComposesTheTitleFillsTheListsAndStoresTheOperator)
{
    central->run("update lang set keyboard=' 00000419 ' where id=1");
    auto form = openWindow();

    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
    const db::RemoteParams p = central->params();
    const QString title = shippedText("ru", "F1") + "-Иванов Иван  (042-127-20101:" + QString::number(p.port) + ")";
    EXPECT_EQ(form->windowTitle(), title);
    // Start-up stores the operator's id under Options/p_id, leaves the outer page control on
    // TabSheet5 and sets test kind 1.
    EXPECT_EQ(setting("Options", "p_id"), "42");
    EXPECT_EQ(currentPage(*form, "PageControl1"), "TabSheet5");
    EXPECT_EQ(data.session().testKind, 1);

    auto* companies = form->findChild<QComboBox*>("ComboBox6");
    ASSERT_EQ(companies->count(), 2);
    EXPECT_EQ(companies->itemText(0), "Арника");
    EXPECT_EQ(companies->itemText(1), "Вита");

    EXPECT_TRUE(form->findChild<QAction*>("N2")->isVisible());
    // The central language list is copied to the [lang] section: ln holds the count, and l1 to l3
    // hold the codes.
    EXPECT_EQ(setting("lang", "ln"), "3");
    EXPECT_EQ(setting("lang", "l1"), "ru");
    EXPECT_EQ(setting("lang", "l3"), "de");
    EXPECT_EQ(data.keyboardLayout, "00000419");
    EXPECT_EQ(keyboard::active(), "00000419");
    EXPECT_FALSE(data.central().isConnected());

    // Later activations repeat nothing: the title keeps one suffix.
    form->activateSession();
    EXPECT_EQ(form->windowTitle(), title);
}

TEST_F(MainWindowTest, PendingMessagesOpenTheMessagesWindowOnlyWhenThereAreAny)
{
    // Each round puts pr_in back to 1 and reopens the local database, since closing clears both,
    // and uses a lock path of its own. With no message row for position 42 the messages window
    // stays hidden; with one it must be shown.
    for (const bool pending : {false, true}) {
        if (pending)
            central->run(
                "insert into message (id_pos, dat_mes, messag, id_pos_cl) values (42, now(), 'Здравствуйте', 1)");
        central->run("update posred set pr_in=1 where id=42");
        data.openLocal();
        auto form = std::make_unique<MainWindow>(data, runtime.filePath(pending ? "with" : "without"));
        auto* messages = new MessagesWindow(data, form.get());
        form->setMessagesWindow(messages);
        bool shown = false;
        // The zero-delay timer runs once events are processed during start-up. It records whether
        // the messages window is visible at that moment, then ticks CheckBox1 and clicks BitBtn2.
        QTimer::singleShot(0, messages, [&] {
            shown = messages->isVisible();
            messages->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
            messages->findChild<QPushButton*>("BitBtn2")->click();
        });
        form->show();
        form->activateSession();
        QApplication::processEvents();
        EXPECT_EQ(shown, pending);
        // The start-up goes on after the window: the language list is refreshed.
        EXPECT_EQ(setting("lang", "ln"), "3");
        form->close();
    }
}

// With link_komp 0 on row 42, help entry N2 is hidden after start-up.
TEST_F(MainWindowTest, HelpEntryN2HiddenWithoutCompanyLinks)
{
    central->run("update posred set link_komp=0 where id=42");
    auto form = openWindow();
    EXPECT_FALSE(form->findChild<QAction*>("N2")->isVisible());
}

// With the central lang table emptied, start-up writes a count of 0 but leaves the old l2 code in
// place. The layout, cleared beforehand, stays empty because no code comes from the server.
TEST_F(MainWindowTest, EmptyCentralLanguageListKeepsOldCodesAndActivatesNoLayout)
{
    central->run("delete from lang");
    ini::writeInteger(folder.file("base/tavrix.ini"), "lang", "ln", 2);
    ini::writeString(folder.file("base/tavrix.ini"), "lang", "l1", "ru");
    ini::writeString(folder.file("base/tavrix.ini"), "lang", "l2", "en");
    keyboard::activate(QString());
    auto form = openWindow();
    EXPECT_EQ(setting("lang", "ln"), "0");
    EXPECT_EQ(setting("lang", "l2"), "en");
    EXPECT_EQ(keyboard::active(), "");
}

// Patient 5 is inserted first and also sorts first by name, yet patient 3 becomes current, so
// neither of those orders decides the choice.
TEST_F(MainWindowTest, FirstRegisteredPatientBecomesCurrent)
{
    data.local().execute("insert into pacient (id, fio, beth, sex, chek, prim) values "
                         "(5, 'Петров', '1980-01-01', 1, 0, ''), (3, 'Сидорова', '1975-05-05', 0, 0, '')");
    auto form = openWindow();
    EXPECT_EQ(data.session().patientId, 3);
}

// Port 1 makes the central server unreachable before start-up. Two dialogs follow, the first
// opening with u(38) and the second an error. p_id was already stored, the title keeps the plain
// F1 text and the window stays visible.
TEST_F(MainWindowTest, UnreachableCentralServerStopsTheStartUpAtTheFirstCentralStep)
{
    db::RemoteParams gone = central->params();
    gone.port = 1;
    data.setCentralParams(gone);
    auto form = openWindow();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text.left(data.session().u(38).size()), data.session().u(38));
    EXPECT_EQ(dialogs.shown()[1].kind, "error");
    // Steps before the title ran; the caption stays without the operator's name.
    EXPECT_EQ(setting("Options", "p_id"), "42");
    EXPECT_EQ(form->windowTitle(), shippedText("ru", "F1"));
    EXPECT_TRUE(form->isVisible());
}

// The station token held in a process of its own, as a first running station holds it.
class FirstStation : public LockHolder {
public:
    using LockHolder::LockHolder;
    // Tries to take the token at lockPath with a fresh SingleInstance; failure means the token is
    // held, either by another process or by a window in this one, as the last check of the next
    // test shows.
    static bool heldBySomeoneElse(const QString& lockPath)
    {
        SingleInstance probe(lockPath);
        return !probe.acquire();
    }
};

// With the token held by a separate process, the window shows u(26), the shipped U26 text, exactly
// once and hides. It reports closedAsSecondInstance, leaves pr_in at 1, closes the local database,
// never stores p_id and leaves the token with its holder.
TEST_F(MainWindowTest, SecondStationShowsU26ClosesAndLeavesTheOperatorOnline)
{
    FirstStation first(lockPath);
    ASSERT_TRUE(FirstStation::heldBySomeoneElse(lockPath));
    auto form = openWindow();

    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().text, data.session().u(26));
    EXPECT_EQ(data.session().u(26), shippedText("ru", "U26"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->startup().closedAsSecondInstance());
    EXPECT_EQ(centralText("select pr_in from posred where id=42"), "1");
    EXPECT_FALSE(data.isLocalOpen());
    EXPECT_TRUE(FirstStation::heldBySomeoneElse(lockPath));
    EXPECT_EQ(setting("Options", "p_id"), "<missing>");
}

// The holder is destroyed at the end of its block, which frees the token before the window starts.
TEST_F(MainWindowTest, StationStartedAfterTheFirstEndedRunsNormally)
{
    {
        FirstStation first(lockPath);
    }
    auto form = openWindow();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->startup().closedAsSecondInstance());
    // From here on this station holds the token for its whole run.
    EXPECT_TRUE(FirstStation::heldBySomeoneElse(lockPath));
}

// The new updater has only owner read and write, so the execute bit on the replaced tavrix must be
// set by the start-up rather than carried over from tavrix.new. The pending file is gone
// afterwards.
TEST_F(MainWindowTest, PendingUpdaterReplacesTheUpdaterKeepingTheRunBit)
{
    folder.write("tavrix", "old updater");
    folder.write("tavrix.new", "new updater");
    QFile::setPermissions(folder.file("tavrix.new"), QFile::ReadOwner | QFile::WriteOwner);
    auto form = openWindow();
    EXPECT_EQ(folder.read("tavrix"), "new updater");
    EXPECT_FALSE(QFile::exists(folder.file("tavrix.new")));
    EXPECT_TRUE(QFile::permissions(folder.file("tavrix")) & QFile::ExeOwner);
}

TEST_F(MainWindowTest, UpdaterThatCannotBeReplacedStaysAsItWas)
{
    // A folder in the updater's place cannot be overwritten by a file.
    QFile::remove(folder.file("tavrix"));
    // Writing a file inside tavrix makes tavrix a directory. Start-up must then keep it, keep
    // tavrix.new unchanged, raise no dialog and leave no tavrix.staged behind.
    folder.write("tavrix/keep", "x");
    folder.write("tavrix.new", "new updater");
    auto form = openWindow();
    EXPECT_TRUE(QFileInfo(folder.file("tavrix")).isDir());
    EXPECT_EQ(folder.read("tavrix.new"), "new updater");
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(QFile::exists(folder.file("tavrix.staged")));
}

// Each window is built without being shown, so its texts are applied at construction. en has its
// own section. zz has none, so captions read "Error Ini File" and u() texts read "Error IniFile".
// The appended qq section holds only U keys, so its captions fall back too. Label44 stays empty
// throughout.
TEST_F(MainWindowTest, TextsComeFromTheLanguageSection)
{
    struct Case {
        QString lang;
        QByteArray extra; // appended to lang.ini
    };
    // In case qq, with U_N=30, the key U26 is read, but u(31) comes back empty even though U31 is
    // set.
    for (const Case& c : {Case{"en", ""}, Case{"zz", ""}, Case{"qq", "[qq]\nU_N=30\nU26=second\nU31=never\n"}}) {
        if (!c.extra.isEmpty())
            folder.write("base/lang.ini", folder.read("base/lang.ini") + "\n" + c.extra);
        data.lang = c.lang;
        MainWindow form(data, lockPath);
        auto caption = [&](const char* key) {
            return c.lang == "en" ? shippedText("en", key) : QStringLiteral("Error Ini File");
        };
        EXPECT_EQ(form.windowTitle(), caption("F1")) << c.lang.toStdString();
        EXPECT_EQ(form.findChild<GroupPanel*>("RzGroup1")->title(), caption("F59"));
        EXPECT_EQ(form.findChild<QPushButton*>("RzGroup3Items3")->text(), caption("F66"));
        EXPECT_EQ(form.findChild<QLabel*>("Label8")->text(), caption("F137"));
        EXPECT_EQ(form.findChild<QLabel*>("Label9")->toolTip(), caption("F138"));
        EXPECT_EQ(form.findChild<QAction*>("N4")->text(), caption("F146"));
        EXPECT_EQ(form.findChild<QLabel*>("Label44")->text(), "");
        if (c.lang == "zz") {
            EXPECT_EQ(data.session().u(26), "Error IniFile");
            EXPECT_EQ(data.session().u(100), "Error IniFile");
        }
        if (c.lang == "qq") {
            EXPECT_EQ(data.session().u(26), "second");
            EXPECT_EQ(data.session().u(31), "");
        }
    }
}

// Ids below 100 gain one leading zero (7 gives 07, 42 gives 042), while 100 and 4711 stay as they
// are. The host piece is at most three characters, taken after a "mysql." part when there is one,
// so "mysql." alone leaves it empty.
TEST(TitleSuffix, IdHostVersionAndPort)
{
    struct Case {
        const char* host;
        int id;
        const char* expected;
    };
    const Case cases[] = {
        {"mysql.zentor.ru", 1, "(01-zen-20301:3306)"},
        {"db.mysql.example.com", 42, "(042-exa-20301:3306)"},
        {"central.example.com", 100, "(100-cen-20301:3306)"},
        {"ab", 4711, "(4711-ab-20301:3306)"},
        {"mysql.", 7, "(07--20301:3306)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleSuffix(c.host, 3306, c.id, "20301"), c.expected) << c.host;
    // The full title is the caption, a dash, the operator, two spaces and the suffix.
    EXPECT_EQ(mainWindowTitle("Блок", "Оператор", "(05-xyz-20301:3306)"), "Блок-Оператор  (05-xyz-20301:3306)");
}

} // namespace
