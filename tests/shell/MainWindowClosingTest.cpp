// Closing the main window: the operator marked offline, the local database and the probe's port
// released, pending edits stored.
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

// The ASSERT pins the starting state: pr_in of posred row 42 reads 1 once the window is open.
// Closing must turn it to 0, close the local database, leave the central link disconnected and
// raise no dialog.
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

TEST_F(MainWindowTest, ClosingClosesTheProbesPort)
{
    // The pseudo-terminal pair gives the probe link an endpoint it can really open. The ASSERT
    // below makes sure the port was open, so isOpen() turning false can only come from closing the
    // window.
    PtyPair pty;
    auto form = openWindow();
    // The probe belongs to the window's TestingWizard child, so it is reached through findChild
    // rather than built here.
    ProbeController& probe = form->findChild<TestingWizard*>()->probe();
    ASSERT_TRUE(probe.link().open(pty.stationEnd()));
    form->close();
    EXPECT_FALSE(probe.isOpen());
}

// Port 1 cuts the central server off after the start-up has run. Closing then raises exactly one
// dialog, the texts u(38), u(39) and u(40) joined by CRLF. It still closes the local database and
// leaves pr_in at 1, since the server could not be told.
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

// An edit the operator has made in the patient list but not yet left (the row not changed,
// the cell editor perhaps still open) is stored when the window closes or a test starts.
TEST_F(MainWindowTest, PendingListEditsAreStoredOnClosingAndBeforeATestStarts)
{
    // Patient 3 is row 0 of the list, as the read-backs of id 3 after editing row 0 show.
    data.local().execute("insert into pacient (id, fio, beth, sex, chek, prim) values "
                         "(3, 'Сидорова', '1975-05-05', 0, 0, ''), (5, 'Петров', '1980-01-01', 1, 0, '')");
    // Reads one column of patient 3 from the local database itself, or "<missing>" when no row
    // comes back, so the checks see what was written rather than what the grid holds.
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
        // The birth date is typed into an open cell editor as day.month.year and never committed
        // by the test; closing must store it in the year-month-day form the read-back expects.
        grid->edit(birth);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(birth));
        ASSERT_TRUE(editor);
        editor->setText(QStringLiteral("02.03.1976"));
        form->close();
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
    }
    // Closing released the local database, so it is reopened before the read-backs.
    data.openLocal();
    EXPECT_EQ(stored("fio"), "Сидорова-Ким");
    EXPECT_EQ(stored("beth"), "1976-03-02");

    // A second window with a lock path of its own. Here the pending name is stored when the
    // primary-test item opens the wizard page TabSheet1, while the window stays open.
    MainWindow form(data, runtime.filePath("second"));
    form.show();
    form.activateSession();
    auto* grid = form.findChild<PatientGrid*>("DBGridEh1");
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, PatientTable::Name), QStringLiteral("Ким Анна")));
    QTest::mouseClick(form.findChild<QPushButton*>("RzGroup2Items0"), Qt::LeftButton);
    EXPECT_EQ(currentPage(form, "PageControl1"), "TabSheet1");
    EXPECT_EQ(stored("fio"), "Ким Анна");
}

} // namespace
