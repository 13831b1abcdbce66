/*
 * Tests deleteMarked and clearMarksAndReopen on the patient register. It checks which patients,
 * dan rows and archive files under arh are removed, and what the operator is asked or told through
 * the fixture's dialogs. It also checks where the list's current row lands afterwards. Rows are
 * seeded with addRow, whose optional third argument is the chek mark, and tests with addTest. The
 * register is opened with openAtStartUp before any deletion. Archive files are written into the
 * fixture's folder and checked with QFile::exists.
 */
#include "RegisterFixture.h"
#include "common/LanguageTexts.h"

#include <QFile>

namespace {

TEST_F(RegisterTest, DeletesMarkedPatientsTheirTestsAndArchivesEvenWhenOneIsMissing)
{
    // Patient 2 has two tests, one by operator 9, and both archives exist. Patient 3 has one
    // archive name with no file and one empty name. Deletion must remove every test of 2 and 3
    // whatever the operator, and still succeed when a file is missing.
    addRow(1, QStringLiteral("Остаётся"));
    addRow(2, QStringLiteral("Удаляется с архивом"), 1);
    addRow(3, QStringLiteral("Удаляется без архива"), 1);
    addTest(1, kOperator, "2024-01-01 10:00:00", "kept.zip");
    addTest(2, kOperator, "2024-01-02 10:00:00", "present.zip");
    addTest(2, 9, "2024-01-03 10:00:00", "also.zip");
    addTest(3, kOperator, "2024-01-04 10:00:00", "missing.zip");
    addTest(3, kOperator, "2024-01-05 10:00:00", "");
    for (const char* name : {"kept.zip", "present.zip", "also.zip"})
        folder.write(QStringLiteral("arh/") + name, "zip");
    reg->openAtStartUp();

    ASSERT_TRUE(reg->deleteMarked());
    EXPECT_EQ(dialogs.texts(), QStringList{"U53"});
    EXPECT_EQ(ids(), QStringList{"1"});
    EXPECT_EQ(count("select count(*) from dan"), 1);
    EXPECT_EQ(count("select count(*) from dan where id_pac=1"), 1);
    EXPECT_TRUE(QFile::exists(folder.file("arh/kept.zip")));
    EXPECT_FALSE(QFile::exists(folder.file("arh/present.zip")));
    EXPECT_FALSE(QFile::exists(folder.file("arh/also.zip")));
    // Only the files go; the arh folder itself remains.
    EXPECT_TRUE(QFile::exists(folder.file("arh")));
    EXPECT_TRUE(reg->patients().isOpen());
    EXPECT_TRUE(reg->history().isOpen());
    // After deleting, both tables are open again. The list sits on the remaining patient 1, with
    // its single test in the history.
    EXPECT_EQ(reg->patients().currentId(), 1);
    EXPECT_EQ(reg->history().rowCount(), 1);
}

TEST_F(RegisterTest, NothingIsDeletedWithoutMarksOrWithoutConfirmation)
{
    addRow(1, QStringLiteral("Первый"));
    addRow(2, QStringLiteral("Второй"), 1);
    addTest(2, kOperator, "2024-01-02 10:00:00", "b.zip");
    folder.write("arh/b.zip", "zip");
    reg->openAtStartUp();

    // Declining the confirmation makes deleteMarked return false, and neither rows nor the archive
    // are touched.
    dialogs.answerNext(false);
    EXPECT_FALSE(reg->deleteMarked());
    EXPECT_EQ(ids(), (QStringList{"1", "2"}));
    EXPECT_TRUE(QFile::exists(folder.file("arh/b.zip")));

    // With every mark cleared directly in the database, deleteMarked also returns false. The list
    // stays open with both rows.
    data.local().execute("update pacient set chek=0");
    EXPECT_FALSE(reg->deleteMarked());
    EXPECT_EQ(ids(), (QStringList{"1", "2"}));
    EXPECT_EQ(count("select count(*) from dan"), 1);
    EXPECT_TRUE(QFile::exists(folder.file("arh/b.zip")));
    EXPECT_TRUE(reg->patients().isOpen());
    EXPECT_EQ(reg->patients().rowCount(), 2);
}

// With no patient ticked there is nothing to confirm: the operator is told so, nothing is asked
// and the list stays on its patient.
TEST_F(RegisterTest, WithNothingTickedItSaysSoInsteadOfAsking)
{
    addRow(1, QStringLiteral("Первый"));
    addRow(2, QStringLiteral("Второй"));
    reg->openAtStartUp();
    reg->patients().setCurrentRow(1);
    dialogs.clear();
    EXPECT_FALSE(reg->deleteMarked());
    // The expected text comes from the ru language file in the fixture folder. The "?" default,
    // checked below, keeps a missing key from making the comparison pass trivially.
    const QString told = LanguageTexts::load(folder.path(), "ru").text("delete_none_ticked", "?");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, "information");
    EXPECT_EQ(dialogs.shown()[0].text, told);
    EXPECT_NE(told, "?");
    EXPECT_EQ(ids(), (QStringList{"1", "2"}));
    // Row 1 was made current above, so the current id is still 2.
    EXPECT_EQ(reg->patients().currentId(), 2);
}

// After a deletion the list stays where the operator was: on the current patient when it is
// kept, otherwise on the patient now in its place, or on the last one.
TEST_F(RegisterTest, DeletingKeepsThePlaceInTheList)
{
    for (int id = 1; id <= 5; ++id)
        addRow(id, QStringLiteral("Пациент %1").arg(id));
    // Patient 3 gets one test, so the history row count below shows that the history followed the
    // move to id 3.
    addTest(3, kOperator, "2024-01-02 10:00:00");
    reg->openAtStartUp();
    PatientTable& list = reg->patients();
    // Makes currentId current, ticks tickedId through the check role, then deletes.
    const auto tickAndDelete = [&](int currentId, int tickedId) {
        ASSERT_TRUE(list.locate(currentId));
        ASSERT_TRUE(
            list.setData(list.index(list.rowOf(tickedId), PatientTable::Chek), Qt::Checked, Qt::CheckStateRole));
        ASSERT_TRUE(reg->deleteMarked());
    };

    // Deleting the current patient at row 1 leaves row 1 current, now holding id 3.
    tickAndDelete(2, 2);
    EXPECT_EQ(ids(), (QStringList{"1", "3", "4", "5"}));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(list.currentId(), 3);
    EXPECT_EQ(data.session().patientId, 3);
    EXPECT_EQ(reg->history().rowCount(), 1);

    // Deleting the last row moves to the new last row, which holds id 4.
    tickAndDelete(5, 5);
    EXPECT_EQ(list.currentId(), 4);
    EXPECT_EQ(list.currentRow(), list.rowCount() - 1);

    // With ids 1, 3 and 4 left and id 3 current at row 1, deleting id 1 keeps id 3 current even
    // though it moves to row 0.
    tickAndDelete(3, 1);
    EXPECT_EQ(ids(), (QStringList{"3", "4"}));
    EXPECT_EQ(list.currentId(), 3);
}

TEST_F(RegisterTest, AMarkStillBeingEditedIsPostedBeforeDeleting)
{
    addRow(1, QStringLiteral("Первый"));
    addRow(2, QStringLiteral("Второй"));
    reg->openAtStartUp();
    PatientTable& list = reg->patients();
    // The mark is only a pending edit; the database count of 0 shows it is not stored yet.
    // deleteMarked still deletes patient 1, so it must post the edit first.
    ASSERT_TRUE(list.setData(list.index(0, PatientTable::Chek), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(list.hasPendingEdit());
    EXPECT_EQ(count("select count(*) from pacient where chek=1"), 0);

    ASSERT_TRUE(reg->deleteMarked());
    EXPECT_EQ(ids(), QStringList{"2"});
}

TEST_F(RegisterTest, AnArchiveNameLeadingOutOfTheArchiveFolderIsLeftAlone)
{
    addRow(1, QStringLiteral("Первый"), 1);
    // The archive names "../base/tavrix.ini" and ".." lead outside arh. The patient and its tests
    // are deleted, but the ini file and arh remain.
    addTest(1, kOperator, "2024-01-02 10:00:00", "../base/tavrix.ini");
    addTest(1, kOperator, "2024-01-03 10:00:00", "..");
    ASSERT_TRUE(QFile::exists(folder.file("base/tavrix.ini")));
    reg->openAtStartUp();
    ASSERT_TRUE(reg->deleteMarked());
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_TRUE(QFile::exists(folder.file("base/tavrix.ini")));
    EXPECT_TRUE(QFile::exists(folder.file("arh")));
}

TEST_F(RegisterTest, ShowingTheListClearsEveryMarkIncludingOneJustTicked)
{
    addRow(1, QStringLiteral("Первый"), 1);
    addRow(2, QStringLiteral("Второй"));
    reg->openAtStartUp();
    PatientTable& list = reg->patients();
    // Row 1 is ticked only in the model, while row 0 is marked in the database;
    // clearMarksAndReopen clears both.
    ASSERT_TRUE(list.setData(list.index(1, PatientTable::Chek), Qt::Checked, Qt::CheckStateRole));
    reg->clearMarksAndReopen();
    EXPECT_EQ(count("select count(*) from pacient where chek<>0"), 0);
    EXPECT_EQ(list.data(list.index(0, PatientTable::Chek), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(list.rowCount(), 2);
}

} // namespace
