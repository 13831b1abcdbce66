// Finding one's way in the main window: the group bar, the header links and help entries, the
// keyboard, the profile page's labels and the results viewer.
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
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Each field of the profile page stands beside the label that names it in the shipped texts, and
// the label is the field's buddy, so the operator (and a screen reader) fills the right column.
TEST_F(MainWindowTest, ProfileFieldsStandBesideTheirOwnLabels)
{
    // For each field, every label is scanned for the one whose buddy is that field; with none the
    // text stays empty and the compare fails. Both sides are trimmed, so padding in the shipped
    // texts does not count.
    auto form = openWindow();
    // Each pair is an editor's object name and the shipped Russian key of its label. The phone
    // fields run against the key order, from E_tel1 with F43 down to E_tel3 with F41.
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

// Each group-bar button must switch PageControl2 to its sheet while PageControl1 stays on
// TabSheet5.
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

// The keyboard reaches the group bar: Tab leaves the patient list instead of walking its cells,
// and Alt with an item's number in the bar shows the item's page.
TEST_F(MainWindowTest, TheKeyboardReachesTheGroupBar)
{
    // Tab pressed in the patient grid must move focus out of it instead of to the next cell. Alt
    // with a digit, sent to whatever has focus, must show a sheet: 7 gives TabSheet9, 8 TabSheet8,
    // 2 TabSheet10 and 1 TabSheet6.
    auto form = openWindow();
    // Key shortcuts reach only the active window, so the window is made active first.
    QApplication::setActiveWindow(form.get());
    auto* list = form->findChild<QWidget*>("DBGridEh1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_FALSE(list->hasFocus());
    struct Case {
        Qt::Key key;
        const char* page;
    };
    for (const Case& c : {Case{Qt::Key_7, "TabSheet9"}, Case{Qt::Key_8, "TabSheet8"}, Case{Qt::Key_2, "TabSheet10"},
                          Case{Qt::Key_1, "TabSheet6"}}) {
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_EQ(currentPage(*form, "PageControl2"), c.page) << c.key;
    }
    // The tooltip names the shortcut in the platform's own text form, the one
    // QKeySequence::toString gives for Alt+2.
    EXPECT_EQ(form->findChild<QPushButton*>("RzGroup1Items1")->toolTip(), QKeySequence("Alt+2").toString());
}

// Without patients the primary-test item leaves PageControl1 on TabSheet5; once one patient exists
// it opens TabSheet1. Each round takes its own lock path, so the second window never meets the
// first one's token.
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

TEST_F(MainWindowTest, HeaderLinksAndHelpEntriesOpenTheMakersAddresses)
{
    // The opener is replaced by a recorder, so no address is really opened. The eight clicks and
    // triggers must open, in this order, the site, mail, news, company, contacts and three
    // training addresses.
    QList<QUrl> opened;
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
        // Each picture is a tool button with an icon, a pointing-hand cursor and, as its
        // accessible name, the shipped Russian text stored under its own object name.
        auto* link = form->findChild<QToolButton*>(picture);
        ASSERT_TRUE(link) << picture;
        EXPECT_EQ(link->accessibleName(), shippedText("ru", picture));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(link->icon().isNull());
        QTest::mouseClick(link, Qt::LeftButton);
    }
    // The recorder captures the local list by reference, so it is removed before that list goes
    // out of scope.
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
    // Two line edits with an explicit tab order are placed on TabSheet10, and Return in the first
    // must move focus to the second. A table keeps Return for itself, so focus stays on it; Enter
    // on a group-bar push button presses it and shows TabSheet9.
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

// The end of a run and an opened stored result show the station's results viewer; a later
// result replaces the viewer of the earlier one.
TEST_F(MainWindowTest, ResultsOpenInTheStationsViewer)
{
    // A result folder written with the primary pages opens the window's viewer with seven pages.
    // QPointer turns null when the object it watches is deleted, so showing a result again must
    // destroy the first viewer and leave a new visible one, with no dialog raised.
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
    // An empty result folder raises exactly one message, naming the folder.
    result_view::show(td);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().back().text, "В результате нет страниц: " + td);
}

} // namespace
