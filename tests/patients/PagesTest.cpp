/*
 * Drives the patient pages as real widgets. PatientPages is built over the fixture's register
 * inside a shown host widget, and its page switch and open-result callback are replaced. This lets
 * each test read back the shown page's object name and the opened archive names. Widgets are
 * looked up by object name, and input goes through real key and mouse events, so geometry and
 * focus depend on the host being shown. Tests cover the add page, list moves, incremental search,
 * in-place editing, marking and deletion. They also cover the find dialog's search, placement and
 * captions, and error reporting after the database closes.
 */
#include "RegisterFixture.h"
#include "TestApplication.h"
#include "common/IniDocument.h"
#include "station/patients/ui/AddPatientPage.h"
#include "station/patients/ui/FindDialog.h"
#include "station/patients/ui/PatientGrid.h"
#include "station/patients/ui/PatientListPage.h"
#include "station/patients/ui/PatientPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

// Types text as key presses; QTest's own helpers know ASCII keys only.
void typeText(QWidget* widget, const QString& text)
{
    // Each character is sent as its own press and release carrying that text, so Cyrillic letters
    // reach the widget's key handling.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

class PagesTest : public RegisterTest {
protected:
    // Patient 2 has two tests, one by operator 9 and one by the fixture's operator, so its history
    // shows two rows after a move to it.
    PagesTest()
    {
        addRow(1, QStringLiteral("Иванов Иван"));
        addRow(2, QStringLiteral("Сидоров Пётр"));
        addTest(2, 9, "2024-03-01 09:00:00", "s.zip");
        addTest(2, kOperator, "2024-03-02 09:00:00", "t.zip");
        pages = std::make_unique<PatientPages>(*reg, &host);
        pages->showPage = [this](QWidget* page) { shownPage = page->objectName(); };
        pages->setOpenResult([this] { opened << reg->history().currentText("file_name"); });
        // Fixed sizes give the grids real geometry for visualRect and the mouse clicks below.
        host.resize(800, 500);
        pages->listPage()->resize(780, 480);
        host.show();
        reg->openAtStartUp();
    }

    template <typename W>
    W* find(const char* name)
    {
        // A missing widget fails the test with its name, but the caller still has to check for
        // null before using it.
        W* widget = host.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TestApplication app;
    QWidget host;
    std::unique_ptr<PatientPages> pages;
    QString shownPage;
    QStringList opened;
};

TEST_F(PagesTest, AddPageStartsFreshAndAddsThroughItsButtons)
{
    auto* name = find<QLineEdit>("Edit1");
    auto* date = find<QDateEdit>("DBDateTimeEditEh1");
    auto* man = find<QRadioButton>("RadioButton1");
    auto* woman = find<QRadioButton>("RadioButton2");
    ASSERT_TRUE(name && date && man && woman);
    for (const char* box : {"GroupBox2", "GroupBox4", "GroupBox5", "Button13", "Button10", "TabSheet10"})
        EXPECT_NE(host.findChild<QWidget*>(box), nullptr) << box;
    EXPECT_FALSE(man->isChecked());
    EXPECT_FALSE(woman->isChecked());
    EXPECT_EQ(name->maxLength(), 100);

    // Leftover text and focus on the grid let this check that showAddPatient clears the name,
    // focuses it and resets the date to 01.01.2000.
    name->setText(QStringLiteral("старое"));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    find<PatientGrid>("DBGridEh1")->setFocus();
    pages->showAddPatient();
    EXPECT_EQ(shownPage, QStringLiteral("TabSheet10"));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(name->hasFocus()) << "the name field waits for the name";
    EXPECT_EQ(date->text(), QStringLiteral("01.01.2000"));

    // With an empty name and no sex chosen, Button13 shows U50 and U52 but not U51, because the
    // default 2000 date passes. The add page stays shown.
    QTest::mouseClick(find<QPushButton>("Button13"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), (QStringList{"U50", "U52"}));
    EXPECT_EQ(shownPage, QStringLiteral("TabSheet10"));

    typeText(name, QStringLiteral("Петрова Анна"));
    date->setDate(QDate(1910, 1, 1));
    // The arrow keys choose the sex, though none is chosen yet.
    man->setFocus();
    QTest::keyClick(man, Qt::Key_Left);
    EXPECT_TRUE(man->isChecked());
    QTest::keyClick(man, Qt::Key_Right);
    EXPECT_TRUE(woman->isChecked());
    EXPECT_TRUE(woman->hasFocus());
    // A successful add switches to TabSheet6, and the grid selects the new patient, id 3.
    QTest::mouseClick(find<QPushButton>("Button13"), Qt::LeftButton);
    EXPECT_EQ(shownPage, QStringLiteral("TabSheet6"));
    EXPECT_EQ(count("select count(*) from pacient where id=3 and sex=0 and beth='1910-01-01' and fio='Петрова Анна'"),
              1);
    auto* grid = find<PatientGrid>("DBGridEh1");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->currentIndex().row(), reg->patients().rowOf(3));

    // The sex chosen last is still set when the page opens again. Button10 returns to the list
    // without adding.
    pages->showAddPatient();
    EXPECT_TRUE(woman->isChecked());
    QTest::mouseClick(find<QPushButton>("Button10"), Qt::LeftButton);
    EXPECT_EQ(shownPage, QStringLiteral("TabSheet6"));
}

TEST_F(PagesTest, ListMovesReloadTheHistoryAndDoubleClickOpensTheResult)
{
    auto* grid = find<PatientGrid>("DBGridEh1");
    auto* history = find<QTableView>("DBGridEh2");
    ASSERT_TRUE(grid && history);
    // Patient 1 is current at start and has no tests, so the history starts empty.
    EXPECT_EQ(history->model()->rowCount(), 0);

    grid->setCurrentIndex(grid->model()->index(1, PatientTable::Name));
    EXPECT_EQ(data.session().patientId, 2);
    ASSERT_EQ(history->model()->rowCount(), 2);

    // Reading columns from kReadingsFirst are hidden, as is the column just before kPrimColumn;
    // the prim column itself shows.
    EXPECT_TRUE(history->isColumnHidden(HistoryTable::kReadingsFirst));
    EXPECT_TRUE(history->isColumnHidden(HistoryTable::kPrimColumn - 1));
    EXPECT_FALSE(history->isColumnHidden(HistoryTable::kPrimColumn));
    EXPECT_EQ(history->height(), 146);

    // Newest first, row 1 of patient 2's history is operator 9's test s.zip. The double click
    // opens the archive of the clicked row.
    const QModelIndex second = history->model()->index(1, 1);
    history->scrollTo(second);
    const QPoint at = history->visualRect(second).center();
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(opened, QStringList{"s.zip"});
}

TEST_F(PagesTest, TypingSearchesTheCurrentColumnAndTitlesAreSetByGridName)
{
    auto* grid = find<PatientGrid>("DBGridEh1");
    ASSERT_TRUE(grid);
    grid->setCurrentIndex(grid->model()->index(0, PatientTable::Name));
    // Typing "сид" in the Name column jumps to Сидоров on row 1 and also moves the register's
    // current patient.
    typeText(grid, QStringLiteral("сид"));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(reg->patients().currentId(), 2);

    PatientListPage* page = pages->listPage();
    EXPECT_TRUE(page->setColumnTitle("DBGridEh1", 2, QStringLiteral("ФИО")));
    EXPECT_TRUE(page->setColumnTitle("DBGridEh2", HistoryTable::kPrimColumn, QStringLiteral("Прим.")));
    // Column 0 and column 6 of DBGridEh1, and an unknown grid name, are refused.
    EXPECT_FALSE(page->setColumnTitle("DBGridEh1", 0, QStringLiteral("x")));
    EXPECT_FALSE(page->setColumnTitle("DBGridEh1", 6, QStringLiteral("x")));
    EXPECT_FALSE(page->setColumnTitle("Grid", 1, QStringLiteral("x")));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ФИО"));
    EXPECT_EQ(reg->history().headerData(HistoryTable::kPrimColumn, Qt::Horizontal).toString(), QStringLiteral("Прим."));
    // Titles not set keep their defaults, such as № п/п for history column 0.
    EXPECT_EQ(reg->history().headerData(0, Qt::Horizontal).toString(), QStringLiteral("№ п/п"));
}

// A click on the selected patient's name only selects; F2 and a double click edit.
TEST_F(PagesTest, APlainClickNeverStartsEditingAName)
{
    auto* grid = find<PatientGrid>("DBGridEh1");
    ASSERT_TRUE(grid);
    const QModelIndex name = grid->model()->index(0, PatientTable::Name);
    const auto editing = [grid] {
        const auto* editor = grid->viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    grid->setFocus();
    grid->setCurrentIndex(name);
    const QPoint centre = grid->visualRect(name).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    // Waiting past the double-click interval keeps the two clicks from counting as a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_FALSE(editing());
    const QString before = grid->model()->data(name).toString();
    // A typed letter does not change the name, so typing does not start an editor.
    QTest::keyClick(grid, Qt::Key_X);
    EXPECT_EQ(grid->model()->data(name).toString(), before);

    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_TRUE(editing());
}

TEST_F(PagesTest, DeleteAndShowHandlersSwitchToTheList)
{
    // showPatientList clears the mark just set, leaving no marked row in the database.
    reg->patients().setData(reg->patients().index(0, PatientTable::Chek), Qt::Checked, Qt::CheckStateRole);
    pages->showPatientList();
    EXPECT_EQ(shownPage, QStringLiteral("TabSheet6"));
    EXPECT_EQ(count("select count(*) from pacient where chek=1"), 0);

    reg->patients().setData(reg->patients().index(1, PatientTable::Chek), Qt::Checked, Qt::CheckStateRole);
    shownPage.clear();
    // deleteMarkedPatients also ends on the list page and removes the ticked patient 2.
    pages->deleteMarkedPatients();
    EXPECT_EQ(shownPage, QStringLiteral("TabSheet6"));
    EXPECT_EQ(ids(), QStringList{"1"});
}

// "Просмотр" and "Удалить" leave the list where the operator was, not on the first patient.
TEST_F(PagesTest, ViewingAndDeletingKeepThePlaceInTheList)
{
    // A third patient lets the deletion of row 1 show that the list stays on row 1, now holding id
    // 3.
    addRow(3, QStringLiteral("Петров Олег"));
    reg->patients().refresh();
    auto* grid = find<PatientGrid>("DBGridEh1");
    auto* history = find<QTableView>("DBGridEh2");
    ASSERT_TRUE(grid && history);
    grid->setCurrentIndex(grid->model()->index(1, PatientTable::Name));
    pages->showPatientList();
    // showPatientList keeps the selected row rather than returning to the first patient.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(reg->patients().currentId(), 2);
    EXPECT_EQ(data.session().patientId, 2);
    EXPECT_EQ(history->model()->rowCount(), 2);

    reg->patients().setData(reg->patients().index(1, PatientTable::Chek), Qt::Checked, Qt::CheckStateRole);
    pages->deleteMarkedPatients();
    EXPECT_EQ(ids(), (QStringList{"1", "3"}));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(reg->patients().currentId(), 3);
    EXPECT_EQ(data.session().patientId, 3);
}

TEST_F(PagesTest, DeletingWithNothingTickedOnlyTellsSo)
{
    auto* grid = find<PatientGrid>("DBGridEh1");
    ASSERT_TRUE(grid);
    grid->setCurrentIndex(grid->model()->index(1, PatientTable::Name));
    dialogs.clear();
    shownPage.clear();
    pages->deleteMarkedPatients();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, QStringLiteral("information"));
    // The information text is the delete_none_ticked entry for ru read straight from
    // base/lang.ini. The list page is still shown and the selected row is unchanged.
    EXPECT_EQ(dialogs.shown()[0].text, ini::readString(folder.file("base/lang.ini"), "ru", "delete_none_ticked", "?"));
    EXPECT_EQ(shownPage, QStringLiteral("TabSheet6"));
    EXPECT_EQ(ids(), (QStringList{"1", "2"}));
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_F(PagesTest, TheCheckBoxMarksAndEditorsKeepToTheColumns)
{
    auto* grid = find<PatientGrid>("DBGridEh1");
    ASSERT_TRUE(grid);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, PatientTable::Chek));
    // Space on the Chek column ticks row 1. Moving to another row then stores the mark in the
    // database, as the count shows.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, PatientTable::Chek), Qt::CheckStateRole).toInt(),
              int(Qt::Checked));
    grid->setCurrentIndex(grid->model()->index(0, PatientTable::Name));
    EXPECT_EQ(count("select count(*) from pacient where id=2 and chek=1"), 1);

    QStyleOptionViewItem option;
    // Builds the delegate's editor for a column of row 0. The unique_ptr deletes it, since it is
    // never handed to the view.
    const auto editor = [&](int column) {
        return std::unique_ptr<QWidget>(
            grid->itemDelegate()->createEditor(grid->viewport(), option, grid->model()->index(0, column)));
    };
    auto name = editor(PatientTable::Name);
    auto note = editor(PatientTable::Prim);
    auto sex = editor(PatientTable::Sex);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(name.get()) && qobject_cast<QLineEdit*>(note.get()));
    EXPECT_EQ(qobject_cast<QLineEdit*>(name.get())->maxLength(), 100);
    // Name and Prim get line edits limited to 100 and 200 characters, and Sex gets a spin box with
    // maximum 1.
    EXPECT_EQ(qobject_cast<QLineEdit*>(note.get())->maxLength(), 200);
    ASSERT_TRUE(qobject_cast<QSpinBox*>(sex.get()));
    EXPECT_EQ(qobject_cast<QSpinBox*>(sex.get())->maximum(), 1);
}

TEST_F(PagesTest, FindDialogMovesToTheNextMatchingRow)
{
    addRow(3, QStringLiteral("Иванова Мария"));
    reg->patients().refresh();
    auto* grid = find<PatientGrid>("DBGridEh1");
    ASSERT_TRUE(grid);
    grid->setCurrentIndex(grid->model()->index(0, PatientTable::Name));
    FindDialog dialog(grid, grid->findTexts());
    auto* text = dialog.findChild<QLineEdit*>("FindText");
    ASSERT_TRUE(text);
    text->setText(QStringLiteral("ивано"));
    // The search starts after the current row 0, which also matches, and ignores case: "ивано"
    // finds Иванова on id 3. A second findNext finds nothing more and leaves id 3 current, so the
    // search does not wrap.
    EXPECT_TRUE(dialog.findNext());
    EXPECT_EQ(reg->patients().currentId(), 3);
    EXPECT_FALSE(dialog.findNext());
    EXPECT_EQ(reg->patients().currentId(), 3);
}

// The dialog stays open while the operator looks at what it found: it moves off the found row.
TEST_F(PagesTest, FindDialogDoesNotCoverTheRowItFound)
{
    addRow(3, QStringLiteral("Иванова Мария"));
    reg->patients().refresh();
    auto* grid = find<PatientGrid>("DBGridEh1");
    ASSERT_TRUE(grid);
    grid->setCurrentIndex(grid->model()->index(0, PatientTable::Name));
    // The global rectangle of a grid row across the viewport width, comparable with the dialog's
    // frame geometry.
    const auto rowOnScreen = [grid](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return QRect(grid->viewport()->mapToGlobal(QPoint(0, cell.top())),
                     QSize(grid->viewport()->width(), cell.height()));
    };
    FindDialog dialog(grid, grid->findTexts());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Placing the dialog 10 pixels above row 2 makes it cover that row before the search. qWaitFor
    // allows for the window system applying the move later.
    dialog.move(rowOnScreen(2).topLeft() - QPoint(0, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.frameGeometry().intersects(rowOnScreen(2)); }));

    dialog.findChild<QLineEdit*>("FindText")->setText(QStringLiteral("Мария"));
    ASSERT_TRUE(dialog.findNext());
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.frameGeometry().intersects(rowOnScreen(2)); }))
        << "the dialog still covers the found row";
    // The moved dialog must also stay within the screen's available area.
    EXPECT_TRUE(grid->screen()->availableGeometry().contains(dialog.frameGeometry()));
}

TEST_F(PagesTest, FindDialogCaptionsComeFromTheLanguageFile)
{
    auto* grid = find<PatientGrid>("DBGridEh1");
    ASSERT_TRUE(grid && grid->findTexts);
    for (const QString& lang : {QStringLiteral("ru"), QStringLiteral("en")}) {
        data.lang = lang;
        auto shipped = [&](int n) {
            // Captions FD1 to FD5, read for the current language, give the title, the label, the
            // FindWhole box and the two buttons in that order.
            return ini::readString(folder.file("base/lang.ini"), lang, QStringLiteral("FD%1").arg(n), "<missing>");
        };
        FindDialog dialog(grid, grid->findTexts());
        EXPECT_EQ(dialog.windowTitle(), shipped(1));
        QLabel* label = dialog.findChild<QLabel*>();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), shipped(2));
        EXPECT_EQ(label->buddy(), dialog.findChild<QLineEdit*>("FindText"));
        EXPECT_EQ(dialog.findChild<QCheckBox*>("FindWhole")->text(), shipped(3));
        EXPECT_EQ(dialog.findChild<QPushButton*>("FindNext")->text(), shipped(4));
        EXPECT_EQ(dialog.findChild<QPushButton*>("FindClose")->text(), shipped(5));
    }
}

TEST_F(PagesTest, AFailedReadIsReportedOnceNotForEveryCell)
{
    // Enough rows are added that rows 200 to 209 are read only after the local database is closed.
    // Each read returns an invalid value, but a single error dialog is shown.
    for (int id = 3; id <= 250; ++id)
        addRow(id, QStringLiteral("Пациент"));
    reg->patients().refresh();
    data.closeLocal();
    dialogs.clear();
    PatientTable& list = reg->patients();
    for (int row = 200; row < 210; ++row)
        EXPECT_FALSE(list.data(list.index(row, PatientTable::Name)).isValid());
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, QStringLiteral("error"));
}

} // namespace
