/*
 * Drives the station's main window through gtest against the databases, settings folder and
 * recorded dialogs of ShellFixture. Each test logs in as oper, builds a MainWindow on the shared
 * data with a lock path, shows it and calls activateSession, which runs the start-up. It then
 * checks the window's widgets, the central and local databases, the ini settings and the dialogs
 * raised. Outside effects are swapped for hooks: desktop::setOpener records opened addresses,
 * restore_on_start::setStarter records the program started, and zero-delay timers answer modal
 * windows. Tests that start several windows give each its own lock path, because a running station
 * keeps the token at its path.
 */
#include "LockHolder.h"
#include "ShellFixture.h"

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

// Before each test the fixture logs in as oper and aborts the set-up unless the login succeeds;
// lockPath is the single-instance token file under the runtime folder.
class MainWindowTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_EQ(attemptLogin("oper", "secret"), LoginAttempt::Outcome::LoggedIn);
        lockPath = runtime.filePath("tavrix_clientexist");
    }

    // Builds the window on the fixture's shared data, shows it and runs activateSession, the
    // start-up; the caller owns the result.
    std::unique_ptr<MainWindow> openWindow()
    {
        auto form = std::make_unique<MainWindow>(data, lockPath);
        form->show();
        form->activateSession();
        return form;
    }

    // Returns the object name of the current sheet of the named stacked widget; both the widget
    // and a current sheet must exist.
    QString currentPage(MainWindow& form, const char* pageControl)
    {
        return form.findChild<QStackedWidget*>(pageControl)->currentWidget()->objectName();
    }

    QString lockPath;
};

// A keyboard code padded with spaces in central lang row 1 must come out trimmed, both in
// data.keyboardLayout and as the active layout. The title is the F1 text, a dash, the operator's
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
    // Start-up records the operator id under Options/p_id, shows TabSheet5 on the outer page
    // control and sets test kind 1.
    EXPECT_EQ(setting("Options", "p_id"), "42");
    EXPECT_EQ(currentPage(*form, "PageControl1"), "TabSheet5");
    EXPECT_EQ(data.session().testKind, 1);

    auto* companies = form->findChild<QComboBox*>("ComboBox6");
    ASSERT_EQ(companies->count(), 2);
    EXPECT_EQ(companies->itemText(0), "Арника");
    EXPECT_EQ(companies->itemText(1), "Вита");

    EXPECT_TRUE(form->findChild<QAction*>("N2")->isVisible());
    // The [lang] section mirrors the central language list: ln holds the count, l1 to l3 the
    // codes.
    EXPECT_EQ(setting("lang", "ln"), "3");
    EXPECT_EQ(setting("lang", "l1"), "ru");
    EXPECT_EQ(setting("lang", "l3"), "de");
    EXPECT_EQ(data.keyboardLayout, "00000419");
    EXPECT_EQ(keyboard::active(), "00000419");
    // The central connection is closed again once start-up is through.
    EXPECT_FALSE(data.central().isConnected());

    // Later activations repeat nothing: the title keeps one suffix.
    form->activateSession();
    EXPECT_EQ(form->windowTitle(), title);
}

TEST_F(MainWindowTest, PendingMessagesOpenTheMessagesWindowOnlyWhenThereAreAny)
{
    // Each round sets pr_in back to 1 and reopens the local database, both undone by the previous
    // close, and gets its own lock path. The messages window must show only in the round that has
    // a message row for position 42.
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
        // Queued before start-up, the zero-delay timer fires while events are processed, notes
        // whether the messages window is visible, then ticks CheckBox1 and clicks BitBtn2.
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

// An emptied central lang table sets the count to 0 but keeps the stored l2 code, and no layout is
// activated, the one cleared just before staying empty.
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

// Patient 5 is inserted first and also sorts first by name, yet patient 3 becomes current.
TEST_F(MainWindowTest, FirstRegisteredPatientBecomesCurrent)
{
    data.local().execute("insert into pacient (id, fio, beth, sex, chek, prim) values "
                         "(5, 'Петров', '1980-01-01', 1, 0, ''), (3, 'Сидорова', '1975-05-05', 0, 0, '')");
    auto form = openWindow();
    EXPECT_EQ(data.session().patientId, 3);
}

// Once the window is open, pr_in of row 42 reads 1. Close must set it to 0, close the local
// database, leave the central link down and raise no dialog.
TEST_F(MainWindowTest, ClosingMarksTheOperatorOfflineAndReleasesTheLocalDatabase)
{
    auto form = openWindow();
    ASSERT_EQ(centralText("select pr_in from posred where id=42"), "1");
    form->close();
    EXPECT_EQ(centralText("select pr_in from posred where id=42"), "0");
    EXPECT_FALSE(data.isLocalOpen());
    EXPECT_FALSE(data.central().isConnected());
    EXPECT_TRUE(dialogs.shown().empty());
}

// Three rounds with Backup/auto set to 0, 1 and 1, each a new window that starts and closes. Off
// makes no backup, the first on makes one zip in the folder beside the station folder, and the
// second on the same day makes none, so one file remains. The local database is reopened after
// each close, because close releases it.
TEST_F(MainWindowTest, ClosingBacksUpOnceADayUnlessSwitchedOff)
{
    const QString backups = folder.path() + "-backups";
    auto backupCount = [&] { return QDir(backups).entryList({"zentor-backup-*.zip"}, QDir::Files).size(); };
    for (const char* automatic : {"0", "1", "1"}) {
        ini::writeString(folder.file("base/tavrix.ini"), "Backup", "auto", automatic);
        MainWindow form(data, runtime.filePath(QString("lock") + automatic));
        form.show();
        form.activateSession();
        form.close();
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
        data.openLocal();
    }
    // Off: none; on: one at the first closing, none at the second the same day.
    EXPECT_EQ(backupCount(), 1);
    // The backup's manifest must carry the release found in Options/ver.
    EXPECT_EQ(station_backup::verify(QDir(backups).filePath(QDir(backups).entryList({"zentor-backup-*.zip"}).first()))
                  .release,
              setting("Options", "ver"));
}

// Help entry N5, labelled bk1, makes one backup zip whose release matches Options/ver. It reports
// the backup in one information dialog that starts with bk2 and names the file. Afterwards the
// entry is enabled again and no BackupProgress widget is left.
TEST_F(MainWindowTest, HelpMenuMakesABackupAndSaysWhere)
{
    const QString backups = folder.path() + "-backups";
    auto form = openWindow();
    QAction* entry = form->findChild<QAction*>("N5");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), shippedText("ru", "bk1"));
    entry->trigger();

    const QStringList made = QDir(backups).entryList({"zentor-backup-*.zip"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    const QString file = QDir(backups).filePath(made.first());
    EXPECT_EQ(station_backup::verify(file).release, setting("Options", "ver"));
    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.shown().front().kind, "information");
    EXPECT_TRUE(dialogs.shown().front().text.startsWith(shippedText("ru", "bk2")));
    EXPECT_TRUE(dialogs.shown().front().text.contains(file));
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_FALSE(form->findChild<QWidget*>("BackupProgress"));
}

TEST_F(MainWindowTest, HelpMenuBackupIntoAnUnwritableFolderReportsTheError)
{
    // A path below lang.ini, which is a file, can never be made a folder. The backup must raise
    // one non-empty error, create nothing there and leave no file in the default folder either.
    const QString unwritable = folder.file("base/lang.ini") + "/x";
    ini::writeString(folder.file("base/tavrix.ini"), "Backup", "folder", unwritable);
    auto form = openWindow();
    form->findChild<QAction*>("N5")->trigger();

    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.shown().front().kind, "error");
    EXPECT_FALSE(dialogs.shown().front().text.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    EXPECT_TRUE(QDir(folder.path() + "-backups").entryList({"zentor-backup-*"}, QDir::Files).isEmpty());
}

// The file dialog the restore entry opens, answered with a file (or cancelled when empty).
void chooseInFileDialog(const QString& file)
{
    // Queued before the entry is triggered, the timer fires inside the file dialog's modal loop.
    // It checks that the active modal widget is RestoreFileDialog, then rejects it for an empty
    // name, or selects the file and accepts. Queued after the trigger, it would run only once the
    // dialog had ended.
    QTimer::singleShot(0, [file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), "RestoreFileDialog");
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// The restore entry checks the chosen backup, asks with what it holds, then starts a new station
// to restore it and closes; a damaged backup, a "no" or a cancelled choice leave the station open.
TEST_F(MainWindowTest, HelpMenuRestoreHandsACheckedBackupToANewStation)
{
    // A real backup is made through N5 first, then a damaged copy beside it. The starter hook
    // records the program line instead of launching a process. Each of the three refusals must
    // start nothing, keep the window visible and leave no RestoreProgress widget.
    const QString backups = folder.path() + "-backups";
    auto form = openWindow();
    QAction* entry = form->findChild<QAction*>("N6");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), shippedText("ru", "bk3"));
    form->findChild<QAction*>("N5")->trigger();
    const QString made = QDir(backups).filePath(QDir(backups).entryList({"zentor-backup-*.zip"}).value(0));
    const QString damaged = backups + "/zentor-backup-damaged.zip";
    {
        QFile in(made);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // One byte at a third of the file has bit 0x20 flipped: a 3000-byte backup gets byte 1000
        // changed, which is enough to make verification fail.
        bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x20);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QStringList started;
    restore_on_start::setStarter([&](const QString& program, const QStringList& arguments) {
        started << program + " " + arguments.join(' ');
        return true;
    });

    struct Case {
        const char* name;
        QString file;
        bool answer;
        const char* lastDialog; // "" for none
    };
    // The last dialog kind for each refusal: a cancelled choice raises none, a damaged file raises
    // an error, and a "no" ends on the question itself.
    const Case refused[] = {
        {"the choice cancelled", QString(), true, ""},
        {"a damaged backup", damaged, true, "error"},
        {"the operator says no", made, false, "question"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Dialogs are cleared each round, so the last-kind check sees only this round's dialogs.
        dialogs.clear();
        if (!c.answer)
            dialogs.answerNext(false);
        chooseInFileDialog(c.file);
        entry->trigger();
        EXPECT_EQ(dialogs.shown().empty() ? QString() : dialogs.shown().back().kind, QString(c.lastDialog));
        EXPECT_TRUE(started.isEmpty());
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->findChild<QWidget*>("RestoreProgress"));
    }

    dialogs.clear();
    chooseInFileDialog(made);
    entry->trigger();
    // The hook captures started by reference, so it is removed once the restore has run.
    restore_on_start::setStarter({});
    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join('|').toStdString();
    const BackupManifest manifest = station_backup::verify(made);
    // The question is bk4 with %1 to %4 filled in order from the verified manifest: the backup
    // time as dd.MM.yyyy hh:mm:ss, the patient count, the test count and the archive count.
    EXPECT_EQ(dialogs.shown().front().text,
              shippedText("ru", "bk4")
                  .arg(manifest.made.toString("dd.MM.yyyy hh:mm:ss"))
                  .arg(manifest.patients)
                  .arg(manifest.tests)
                  .arg(manifest.archives.size()));
    // The new station is the program in the station folder, run with --restore and the backup
    // path. This window closes and releases the local database.
    EXPECT_EQ(started.join('|'), folder.file("zentor") + " --restore " + made);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(data.isLocalOpen());
}

// The pseudo-terminal supplies an endpoint the probe link can open. The port must be open before
// close and shut after it.
TEST_F(MainWindowTest, ClosingClosesTheProbesPort)
{
    PtyPair pty;
    auto form = openWindow();
    ProbeController& probe = form->findChild<TestingWizard*>()->probe();
    ASSERT_TRUE(probe.link().open(pty.stationEnd()));
    form->close();
    EXPECT_FALSE(probe.isOpen());
}

// With port 1 set after start-up, close raises one dialog of u(38), u(39) and u(40) joined by
// CRLF. It still releases the local database and leaves pr_in at 1, since the server is out of
// reach.
TEST_F(MainWindowTest, ClosingWithTheCentralServerGoneStillReleasesTheLocalDatabase)
{
    auto form = openWindow();
    db::RemoteParams gone = central->params();
    gone.port = 1;
    data.setCentralParams(gone);
    form->close();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().text,
              data.session().u(38) + "\r\n" + data.session().u(39) + "\r\n" + data.session().u(40));
    EXPECT_FALSE(data.isLocalOpen());
    EXPECT_EQ(centralText("select pr_in from posred where id=42"), "1");
}

// With port 1 set before start-up, two dialogs appear: the first opens with u(38) and the second
// is an error. p_id is still stored, the title stays the plain F1 text and the window stays
// visible.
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

// Each field of the profile page stands beside the label that names it in the shipped texts, and
// the label is the field's buddy, so the operator (and a screen reader) fills the right column.
TEST_F(MainWindowTest, ProfileFieldsStandBesideTheirOwnLabels)
{
    // Each field's label is the label whose buddy the field is; with no such label the text stays
    // empty and the compare fails. Both sides are trimmed before comparing. The phone fields run
    // against the key order, from E_tel1 with F43 down to E_tel3 with F41.
    auto form = openWindow();
    const std::pair<const char*, const char*> fields[] = {
        {"E_fio", "F33"},  {"E_dat_r", "F34"}, {"E_email", "F35"}, {"E_user", "F36"}, {"E_pasword", "F37"},
        {"E_tel1", "F43"}, {"E_tel2", "F42"},  {"E_tel3", "F41"},  {"E_sait", "F40"}, {"E_prim", "F39"},
    };
    for (const auto& [field, key] : fields) {
        QWidget* editor = form->findChild<QWidget*>(field);
        ASSERT_NE(editor, nullptr) << field;
        QString beside;
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->buddy() == editor)
                beside = label->text();
        EXPECT_EQ(beside.trimmed().toStdString(), shippedText("ru", key).trimmed().toStdString()) << field;
    }
}

// The station token held in a process of its own, as a first running station holds it.
class FirstStation : public LockHolder {
public:
    using LockHolder::LockHolder;
    // A fresh SingleInstance that fails to acquire means the token is held, either by another
    // process or by a window in this one, as StationStartedAfterTheFirstEndedRunsNormally shows.
    static bool heldBySomeoneElse(const QString& lockPath)
    {
        SingleInstance probe(lockPath);
        return !probe.acquire();
    }
};

// With the token held in another process, the window shows u(26), the shipped U26 text, exactly
// once, hides, and reports closedAsSecondInstance. pr_in stays 1, the local database is closed,
// p_id is never stored and the holder keeps the token.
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

TEST_F(MainWindowTest, StationStartedAfterTheFirstEndedRunsNormally)
{
    {
        // Destroying the holder at the end of its block frees the token before the window starts.
        FirstStation first(lockPath);
    }
    auto form = openWindow();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->startup().closedAsSecondInstance());
    // From here on this station holds the token for its whole run.
    EXPECT_TRUE(FirstStation::heldBySomeoneElse(lockPath));
}

// tavrix.new has no execute bit, so the owner execute bit found on tavrix afterwards comes from
// the start-up's replacement, which also removes tavrix.new.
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
    // The write makes tavrix a directory holding one file. Start-up must keep that directory, keep
    // tavrix.new as it was, raise no dialog and leave no tavrix.staged behind.
    folder.write("tavrix/keep", "x");
    folder.write("tavrix.new", "new updater");
    auto form = openWindow();
    EXPECT_TRUE(QFileInfo(folder.file("tavrix")).isDir());
    EXPECT_EQ(folder.read("tavrix.new"), "new updater");
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(QFile::exists(folder.file("tavrix.staged")));
}

// Each group-bar button switches PageControl2 to its sheet while PageControl1 stays on TabSheet5.
TEST_F(MainWindowTest, GroupBarItemsShowTheirPages)
{
    auto form = openWindow();
    struct Case {
        const char* item;
        const char* page;
    };
    for (const Case& c : {Case{"RzGroup3Items0", "TabSheet9"}, Case{"RzGroup3Items1", "TabSheet8"},
                          Case{"RzGroup1Items1", "TabSheet10"}, Case{"RzGroup1Items0", "TabSheet6"}}) {
        QTest::mouseClick(form->findChild<QPushButton*>(c.item), Qt::LeftButton);
        EXPECT_EQ(currentPage(*form, "PageControl2"), c.page) << c.item;
        EXPECT_EQ(currentPage(*form, "PageControl1"), "TabSheet5");
    }
}

// Without patients the primary-test item leaves the outer page control on TabSheet5; once one
// patient exists it opens TabSheet1. Separate lock paths keep the second window clear of the first
// one's token.
TEST_F(MainWindowTest, PrimaryTestItemOpensTheWizardOnlyWithPatients)
{
    for (const bool withPatient : {false, true}) {
        if (withPatient)
            data.local().execute("insert into pacient (id, fio, beth, sex, chek, prim) values "
                                 "(1, 'Петров Пётр', '1980-01-01', 1, 0, '')");
        MainWindow form(data, runtime.filePath(withPatient ? "a" : "b"));
        form.show();
        form.activateSession();
        QTest::mouseClick(form.findChild<QPushButton*>("RzGroup2Items0"), Qt::LeftButton);
        EXPECT_EQ(currentPage(form, "PageControl1"), withPatient ? "TabSheet1" : "TabSheet5");
        form.hide();
    }
}

// An edit the operator has made in the patient list but not yet left (the row not changed,
// the cell editor perhaps still open) is stored when the window closes or a test starts.
TEST_F(MainWindowTest, PendingListEditsAreStoredOnClosingAndBeforeATestStarts)
{
    // Patient 3 is row 0 of the list, as the read-backs of id 3 after editing row 0 show.
    data.local().execute("insert into pacient (id, fio, beth, sex, chek, prim) values "
                         "(3, 'Сидорова', '1975-05-05', 0, 0, ''), (5, 'Петров', '1980-01-01', 1, 0, '')");
    // Reads one column of patient 3 straight from the local database, or "<missing>" when no row
    // comes back, so the checks see what was stored and not what the grid shows.
    auto stored = [this](const char* field) {
        db::Result row = data.local().query(QStringLiteral("select %1 from pacient where id=3").arg(field));
        return row.next() ? row.text(QString::fromLatin1(field)) : QStringLiteral("<missing>");
    };
    {
        auto form = openWindow();
        auto* grid = form->findChild<PatientGrid*>("DBGridEh1");
        ASSERT_TRUE(grid);
        ASSERT_TRUE(
            grid->model()->setData(grid->model()->index(0, PatientTable::Name), QStringLiteral("Сидорова-Ким")));
        const QModelIndex birth = grid->model()->index(0, PatientTable::Birth);
        grid->setCurrentIndex(birth);
        // The date is typed into an open cell editor as day.month.year and left uncommitted;
        // closing must store it as year-month-day.
        grid->edit(birth);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(birth));
        ASSERT_TRUE(editor);
        editor->setText(QStringLiteral("02.03.1976"));
        form->close();
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
    }
    // Closing released the local database, so it is reopened for the read-backs.
    data.openLocal();
    EXPECT_EQ(stored("fio"), "Сидорова-Ким");
    EXPECT_EQ(stored("beth"), "1976-03-02");

    // A second window with its own lock path. Here the pending name is stored when the
    // primary-test item opens TabSheet1, while the window stays open.
    MainWindow form(data, runtime.filePath("second"));
    form.show();
    form.activateSession();
    auto* grid = form.findChild<PatientGrid*>("DBGridEh1");
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, PatientTable::Name), QStringLiteral("Ким Анна")));
    QTest::mouseClick(form.findChild<QPushButton*>("RzGroup2Items0"), Qt::LeftButton);
    EXPECT_EQ(currentPage(form, "PageControl1"), "TabSheet1");
    EXPECT_EQ(stored("fio"), "Ким Анна");
}

TEST_F(MainWindowTest, HeaderLinksAndHelpEntriesOpenTheMakersAddresses)
{
    QList<QUrl> opened;
    // The recorder takes the place of the opener, so nothing is launched. The clicks and triggers
    // must open the eight addresses in the order listed below.
    desktop::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    auto form = openWindow();
    QTest::mouseClick(form->findChild<QLabel*>("Label9"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QLabel*>("Label10"), Qt::LeftButton);
    for (const char* entry : {"N1", "N2", "N4"})
        form->findChild<QAction*>(entry)->trigger();
    // The run page's three pictures, each named for a screen reader.
    for (const char* picture : {"Image2", "Image4", "Image5"}) {
        auto* link = form->findChild<QToolButton*>(picture);
        ASSERT_TRUE(link) << picture;
        // The accessible name is the shipped Russian text stored under the picture's own object
        // name.
        EXPECT_EQ(link->accessibleName(), shippedText("ru", picture));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(link->icon().isNull());
        QTest::mouseClick(link, Qt::LeftButton);
    }
    // The recorder refers to the local list, so it is removed before that list goes out of scope.
    desktop::setOpener({});
    using links::Target;
    QList<QUrl> expected;
    for (Target t : {Target::Site, Target::Mail, Target::News, Target::AddCompanies, Target::Contacts,
                     Target::Training1, Target::Training2, Target::Training3})
        expected << links::address(t);
    EXPECT_EQ(opened, expected);
}

TEST_F(MainWindowTest, EnterMovesOnLikeTabAndPressesPushButtons)
{
    // Return in the first of two tab-ordered line edits moves focus to the second. A table keeps
    // Return for itself, and Enter on a group-bar push button presses it.
    auto form = openWindow();
    QWidget* page = form->findChild<QWidget*>("TabSheet10");
    auto* first = new QLineEdit(page);
    auto* second = new QLineEdit(page);
    QWidget::setTabOrder(first, second);
    form->showPage("TabSheet10");
    form->activateWindow();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), second);

    auto* grid = new QTableWidget(2, 2, page);
    grid->show();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), grid) << "a grid keeps Enter for itself";

    auto* item = form->findChild<QPushButton*>("RzGroup3Items0");
    item->setFocus();
    QTest::keyClick(item, Qt::Key_Enter);
    EXPECT_EQ(currentPage(*form, "PageControl2"), "TabSheet9");
}

// The windows are built but never shown, so their texts come from construction. en uses its own
// section. zz has none, which gives "Error Ini File" captions and "Error IniFile" u() texts. The
// appended qq section holds only U keys, so its captions fall back too, and with U_N=30 u(31) is
// empty although U31 is set. Label44 is empty in every case.
TEST_F(MainWindowTest, TextsComeFromTheLanguageSection)
{
    struct Case {
        QString lang;
        QByteArray extra; // appended to lang.ini
    };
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

// Ids below 100 gain one leading zero (7 becomes 07, 42 becomes 042), while 100 and 4711 stay as
// they are. The host gives at most three characters, taken after a "mysql." part when there is
// one, so "mysql." alone gives none.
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
    // mainWindowTitle joins the caption and the operator with a dash, then adds two spaces and the
    // suffix.
    EXPECT_EQ(mainWindowTitle("Блок", "Оператор", "(05-xyz-20301:3306)"), "Блок-Оператор  (05-xyz-20301:3306)");
}

} // namespace

// The end of a run and an opened stored result show the station's results viewer; a later
// result replaces the viewer of the earlier one.
TEST_F(MainWindowTest, ResultsOpenInTheStationsViewer)
{
    // A result folder holding the primary pages opens the window's viewer with seven pages.
    // QPointer goes null when its object is deleted, so showing a result again must destroy the
    // first viewer and leave a new visible one, with no dialog raised.
    auto form = openWindow();
    const QString td = folder.file("TD");
    ASSERT_TRUE(report_test::writePrimaryPages(td));
    result_view::show(td);
    QPointer<ReportViewer> first = form->resultViewer();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->document().pages().size(), 7);
    EXPECT_EQ(first->document().patient(), "Орлова Вера");

    result_view::show(td);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(form->resultViewer());
    EXPECT_TRUE(form->resultViewer()->isVisible());
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();

    // A result folder without pages: one message.
    QDir(td).removeRecursively();
    QDir().mkpath(td);
    // An emptied result folder raises one message that names the folder.
    result_view::show(td);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().back().text, "В результате нет страниц: " + td);
}
