/*
 * Tests how PatientRegister adds patients, using the RegisterTest fixture. It covers id assignment
 * after a deletion, the validation messages U50 to U52, and storing names and dates exactly as
 * given. It also covers selecting the new patient with its history statement, the statement date
 * format, and removing patients without tests. Most tests open the register with openAtStartUp
 * first. Results are read back through the fixture's ids, count and dialogs helpers, or by direct
 * queries on the local database.
 */
#include "RegisterFixture.h"

namespace {

// Patient 3 is ticked and deleted, leaving ids 1 and 2. The fourth patient then takes id 3 again.
// So a new id is one more than the largest remaining id, not a counter that never reuses values.
TEST_F(RegisterTest, IdsStartAtOneAndReuseTheLargestAfterItIsDeleted)
{
    reg->openAtStartUp();
    ASSERT_TRUE(reg->addPatient(patient(QStringLiteral("Первый пациент"))));
    ASSERT_TRUE(reg->addPatient(patient(QStringLiteral("Второй пациент"))));
    ASSERT_TRUE(reg->addPatient(patient(QStringLiteral("Третий пациент"))));
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3"}));

    PatientTable& list = reg->patients();
    list.setData(list.index(list.rowOf(3), PatientTable::Chek), Qt::Checked, Qt::CheckStateRole);
    ASSERT_TRUE(reg->deleteMarked());
    ASSERT_TRUE(reg->addPatient(patient(QStringLiteral("Четвёртый пациент"))));
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(list.currentId(), 3);
    EXPECT_EQ(list.currentRecord().name, QStringLiteral("Четвёртый пациент"));
    // The only dialog text is U53, which comes from deleteMarked; the four successful additions
    // show nothing.
    EXPECT_TRUE(dialogs.texts() == QStringList{"U53"});
}

TEST_F(RegisterTest, ChecksShowTheirMessagesInOrderAndAddNothing)
{
    reg->openAtStartUp();
    struct Case {
        const char* what;
        NewPatient input;
        QStringList shown;
    };
    // Each failing check adds its own code, always in the order U50 for the name, U51 for the
    // birth date, U52 for the sex. "Иван" fails on its four letters alone, and "Ян" with 1800 and
    // no sex fails all three.
    const Case cases[] = {
        {"four Cyrillic letters", patient(QStringLiteral("Иван")), {"U50"}},
        {"1909 is too early", patient(QStringLiteral("Иванов"), QDate(1909, 12, 31)), {"U51"}},
        {"no sex chosen", patient(QStringLiteral("Иванов"), QDate(1950, 1, 1), std::nullopt), {"U52"}},
        {"all three fail", patient(QStringLiteral("Ян"), QDate(1800, 1, 1), std::nullopt), {"U50", "U51", "U52"}},
        {"empty name", patient(QString()), {"U50"}},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        EXPECT_FALSE(reg->addPatient(c.input)) << c.what;
        EXPECT_EQ(dialogs.texts(), c.shown) << c.what;
    }
    // None of the rejected inputs left a row in pacient.
    EXPECT_EQ(count("select count(*) from pacient"), 0);
}

TEST_F(RegisterTest, AcceptedNamesAndDatesAreStoredAndShownUnchanged)
{
    reg->openAtStartUp();
    struct Case {
        const char* what;
        QString name;
        QDate birth;
        bool male;
    };
    // These are boundary values that pass: a five-letter name, 1910-01-01 (1909-12-31 fails
    // above), and quotes and backslashes, which must be stored as typed.
    const Case cases[] = {
        {"exactly five Cyrillic letters", QStringLiteral("Павел"), QDate(1975, 11, 30), true},
        {"1910 itself", QStringLiteral("Старейшая"), QDate(1910, 1, 1), false},
        {"quote and backslash", QStringLiteral("Д'Артаньян \\ O''Brien \\'"), QDate(2000, 1, 1), true},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        ASSERT_TRUE(reg->addPatient(NewPatient{c.name, c.birth, c.male})) << c.what;
        EXPECT_TRUE(dialogs.texts().isEmpty()) << c.what;
        const int id = reg->patients().currentId();
        db::Result row =
            data.local().query(QStringLiteral("select fio, beth, sex, chek, prim from pacient where id=%1").arg(id));
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.text("fio"), c.name) << c.what;
        // beth holds the ISO date text, while the list shows the same date as dd.MM.yyyy.
        EXPECT_EQ(row.text("beth"), c.birth.toString(Qt::ISODate)) << c.what;
        EXPECT_EQ(row.toInt("sex"), c.male ? 1 : 0) << c.what;
        // A new row starts unmarked (chek 0) with prim NULL.
        EXPECT_EQ(row.toInt("chek"), 0) << c.what;
        EXPECT_TRUE(row.isNull("prim")) << c.what;

        const PatientTable& list = reg->patients();
        const int at = list.currentRow();
        EXPECT_EQ(list.data(list.index(at, PatientTable::Name)).toString(), c.name) << c.what;
        EXPECT_EQ(list.data(list.index(at, PatientTable::Birth)).toString(), c.birth.toString("dd.MM.yyyy")) << c.what;
    }
}

TEST_F(RegisterTest, AddingSelectsThePatientWithTheOperatorsOwnHistory)
{
    // The existing id 4 makes the new patient 5. Right after adding, the history statement also
    // filters by id_pos 7, so only this operator's tests show.
    addRow(4, QStringLiteral("Имеющийся пациент"));
    reg->openAtStartUp();
    ASSERT_TRUE(reg->addPatient(patient(QStringLiteral("Новый пациент"))));
    EXPECT_EQ(reg->patients().currentId(), 5);
    EXPECT_EQ(data.session().patientId, 5);
    EXPECT_EQ(reg->history().statement(),
              QStringLiteral("select * from dan where id_pos=7 and id_pac=5 Order by data_pr desc"));
}

TEST(RegisterDate, StatementDateIsYearMonthDayWithDots)
{
    // Month and day are zero-padded, so 1910-01-02 becomes 1910.01.02.
    EXPECT_EQ(PatientRegister::statementDate(QDate(1910, 1, 2)), QStringLiteral("1910.01.02"));
    EXPECT_EQ(PatientRegister::statementDate(QDate(2024, 12, 31)), QStringLiteral("2024.12.31"));
}

TEST_F(RegisterTest, APatientWithoutATestIsRemovedAndOneWithATestStays)
{
    addRow(1, QStringLiteral("Проверенный пациент"));
    addRow(2, QStringLiteral("Новый пациент"));
    addTest(1, kOperator, QStringLiteral("2024-01-02 10:00:00"), QStringLiteral("a.zip"));
    // Patient 2 has no row in dan and is removed. Patient 1 has a test and stays, and that test
    // stays in dan.
    reg->removeUntested(1);
    reg->removeUntested(2);
    EXPECT_EQ(ids(), QStringList{"1"});
    EXPECT_EQ(count("select count(*) from dan"), 1);
}

} // namespace
