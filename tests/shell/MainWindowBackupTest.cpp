// Backups from the main window: on closing, on demand from the help menu, and a restore handed
// to a new station.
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

TEST_F(MainWindowTest, ClosingBacksUpOnceADayUnlessSwitchedOff)
{
    // Backups go to a folder beside the program folder, named after it with -backups added.
    const QString backups = folder.path() + "-backups";
    auto backupCount = [&] { return QDir(backups).entryList({"zentor-backup-*.zip"}, QDir::Files).size(); };
    // There are three closings: automatic backup off, then on twice on the same day.
    for (const char* automatic : {"0", "1", "1"}) {
        ini::writeString(folder.file("base/tavrix.ini"), "Backup", "auto", automatic);
        MainWindow form(data, runtime.filePath(QString("lock") + automatic));
        form.show();
        form.activateSession();
        form.close();
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
        // Closing the window leaves the local database closed, so it is reopened for the next
        // round.
        data.openLocal();
    }
    // Off: none; on: one at the first closing, none at the second the same day.
    EXPECT_EQ(backupCount(), 1);
    // The one backup's manifest records the release stored as Options ver.
    EXPECT_EQ(station_backup::verify(QDir(backups).filePath(QDir(backups).entryList({"zentor-backup-*.zip"}).first()))
                  .release,
              setting("Options", "ver"));
}

TEST_F(MainWindowTest, HelpMenuMakesABackupAndSaysWhere)
{
    const QString backups = folder.path() + "-backups";
    auto form = openWindow();
    // N5 is the help menu's backup entry, captioned with bk1.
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
    // The box starts with the bk2 text and names the file that was made.
    EXPECT_TRUE(dialogs.shown().front().text.startsWith(shippedText("ru", "bk2")));
    EXPECT_TRUE(dialogs.shown().front().text.contains(file));
    // Afterwards the entry is enabled again and no BackupProgress widget is left.
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_FALSE(form->findChild<QWidget*>("BackupProgress"));
}

TEST_F(MainWindowTest, HelpMenuBackupIntoAnUnwritableFolderReportsTheError)
{
    // lang.ini is a regular file, so a folder below it can never be created.
    const QString unwritable = folder.file("base/lang.ini") + "/x";
    ini::writeString(folder.file("base/tavrix.ini"), "Backup", "folder", unwritable);
    auto form = openWindow();
    form->findChild<QAction*>("N5")->trigger();

    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.shown().front().kind, "error");
    EXPECT_FALSE(dialogs.shown().front().text.isEmpty());
    // Nothing is written there, and nothing falls back into the default backup folder either.
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    EXPECT_TRUE(QDir(folder.path() + "-backups").entryList({"zentor-backup-*"}, QDir::Files).isEmpty());
}

// The file dialog the restore entry opens, answered with a file (or cancelled when empty).
void chooseInFileDialog(const QString& file)
{
    // A zero-delay timer fires once the event loop runs, which here is inside the modal file
    // dialog's loop, so this must be called before the entry is triggered.
    QTimer::singleShot(0, [file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), "RestoreFileDialog");
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        // accept is called as a slot after the file is selected, so the dialog returns the chosen
        // file.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// The restore entry checks the chosen backup, asks with what it holds, then starts a new station
// to restore it and closes; a damaged backup, a "no" or a cancelled choice leave the station open.
TEST_F(MainWindowTest, HelpMenuRestoreHandsACheckedBackupToANewStation)
{
    const QString backups = folder.path() + "-backups";
    auto form = openWindow();
    QAction* entry = form->findChild<QAction*>("N6");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), shippedText("ru", "bk3"));
    form->findChild<QAction*>("N5")->trigger();
    // value(0) yields an empty name instead of failing when no backup was made.
    const QString made = QDir(backups).filePath(QDir(backups).entryList({"zentor-backup-*.zip"}).value(0));
    const QString damaged = backups + "/zentor-backup-damaged.zip";
    {
        QFile in(made);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // XOR with 0x20 flips one bit of the byte a third of the way in, so the copy no longer
        // verifies.
        bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x20);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QStringList started;
    // The recorder notes the program and its arguments and reports success instead of starting a
    // process.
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
    // Each refused case names the kind of the last box expected, or none: a cancelled choice shows
    // nothing, a damaged file shows an error, and a no answer leaves the question itself as the
    // last box.
    const Case refused[] = {
        {"the choice cancelled", QString(), true, ""},
        {"a damaged backup", damaged, true, "error"},
        {"the operator says no", made, false, "question"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // The question is answered no only in that case.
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
    // The starter is reset at once, so no later code meets the recorder.
    restore_on_start::setStarter({});
    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join('|').toStdString();
    const BackupManifest manifest = station_backup::verify(made);
    // The question fills bk4 with the backup time, patient count, test count and number of
    // archives, in that order.
    EXPECT_EQ(dialogs.shown().front().text,
              shippedText("ru", "bk4")
                  .arg(manifest.made.toString("dd.MM.yyyy hh:mm:ss"))
                  .arg(manifest.patients)
                  .arg(manifest.tests)
                  .arg(manifest.archives.size()));
    // The new station is the program in the folder, given --restore and the chosen file.
    EXPECT_EQ(started.join('|'), folder.file("zentor") + " --restore " + made);
    EXPECT_FALSE(form->isVisible());
    // The window closes and the local database is closed, leaving it free for the new station.
    EXPECT_FALSE(data.isLocalOpen());
}

} // namespace
