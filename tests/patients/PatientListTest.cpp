/*
 * Tests the register's patient list model against the local database. Edits to a row stay pending
 * until the row is posted by moving to another row, closing or refreshing. Refused edits show a
 * warning read from the language file, while the note is stored by a statement of its own. The
 * cases also cover sorting that keeps the selected patient, literal case-insensitive find, and
 * rows read by pages. The tests rely on rows 0 to 2 holding ids 1 to 3. shown reads the model and
 * stored reads the pacient table directly, so comparing the two tells a pending edit from a posted
 * one.
 */
#include "RegisterFixture.h"
#include "common/IniDocument.h"

namespace {

class PatientListTest : public RegisterTest {
protected:
    PatientListTest()
    {
        addRow(1, QStringLiteral("Иванов Иван"));
        // The percent sign here and the underscore below let the find cases check that these
        // characters match literally, not as LIKE wildcards.
        addRow(2, QStringLiteral("Петрова 100% Анна"));
        addRow(3, QStringLiteral("Сидоров_Пётр"));
        // The register is opened only after the rows are inserted, so the list reads all three.
        reg->openAtStartUp();
    }

    QVariant shown(int row, int column) { return list().data(list().index(row, column)); }
    bool edit(int row, int column, const QVariant& value)
    {
        return list().setData(list().index(row, column), value, Qt::EditRole);
    }
    PatientTable& list() { return reg->patients(); }
    QString stored(int id, const char* field)
    {
        // The field name is placed into the statement as given. The value comes back as text, and
        // "<missing>" means no row has that id.
        db::Result row = data.local().query(QStringLiteral("select %1 from pacient where id=%2").arg(field).arg(id));
        return row.next() ? row.text(QString::fromLatin1(field)) : QStringLiteral("<missing>");
    }
};

TEST_F(PatientListTest, RowEditsAreStoredWhenTheRowIsPosted)
{
    // An apostrophe and a backslash check that the posted value survives quoting.
    const QString name = QStringLiteral("Д'Арк \\ Жанна");
    ASSERT_TRUE(edit(0, PatientTable::Name, name));
    ASSERT_TRUE(edit(0, PatientTable::Birth, QStringLiteral("31.12.1965")));
    ASSERT_TRUE(edit(0, PatientTable::Sex, QStringLiteral("0")));
    EXPECT_EQ(shown(0, PatientTable::Name).toString(), name);
    // Three accepted edits later, the table still holds the old name: nothing is written before
    // the row is posted.
    EXPECT_EQ(stored(1, "fio"), QStringLiteral("Иванов Иван"));

    // Moving to another row posts the pending edit of row 0.
    list().setCurrentRow(1);
    EXPECT_FALSE(list().hasPendingEdit());
    EXPECT_EQ(stored(1, "fio"), name);
    // The birth date is entered and shown as dd.MM.yyyy but stored as yyyy-MM-dd, so 31.12.1965
    // becomes 1965-12-31.
    EXPECT_EQ(stored(1, "beth"), QStringLiteral("1965-12-31"));
    EXPECT_EQ(stored(1, "sex"), QStringLiteral("0"));
    EXPECT_EQ(shown(0, PatientTable::Birth).toString(), QStringLiteral("31.12.1965"));

    // Closing and refreshing post as well.
    ASSERT_TRUE(edit(1, PatientTable::Name, QStringLiteral("Закрытие")));
    list().close();
    EXPECT_EQ(stored(2, "fio"), QStringLiteral("Закрытие"));
    list().open();
    ASSERT_TRUE(edit(0, PatientTable::Sex, 1));
    // A pending edit is posted by refresh as well as by close.
    list().refresh();
    EXPECT_EQ(stored(1, "sex"), QStringLiteral("1"));
}

TEST_F(PatientListTest, EditsBeyondTheColumnsAreRefusedSayingWhy)
{
    struct Case {
        int column;
        QVariant value;
        const char* says; // the warning's key; none for a column that is not edited at all
    };
    // Each refused case sits just past a limit: 101 characters for Name (100 pass below), 201 for
    // Prim, an impossible or blank date, and a sex other than 0 or 1. Id is never editable and
    // shows no dialog at all.
    const Case cases[] = {
        {PatientTable::Name, QString(101, QChar(0x0416)), "PL1"},
        {PatientTable::Prim, QString(201, QLatin1Char('x')), "PL4"},
        {PatientTable::Birth, QStringLiteral("31.02.1990"), "PL2"},
        {PatientTable::Birth, QStringLiteral("  .  .    "), "PL2"},
        {PatientTable::Sex, QStringLiteral("2"), "PL3"},
        {PatientTable::Sex, QStringLiteral("м"), "PL3"},
        {PatientTable::Id, 99, nullptr},
    };
    data.lang = QStringLiteral("ru");
    for (const Case& c : cases) {
        // Dialogs are cleared for each case, so exactly one warning is expected per refused edit.
        dialogs.clear();
        EXPECT_FALSE(edit(0, c.column, c.value)) << c.column << " " << c.value.toString().toStdString();
        if (!c.says) {
            EXPECT_TRUE(dialogs.shown().empty());
            continue;
        }
        ASSERT_EQ(dialogs.shown().size(), 1u) << c.column;
        EXPECT_EQ(dialogs.shown().front().kind, "warning");
        EXPECT_EQ(dialogs.shown().front().text,
                  ini::readString(folder.file("base/lang.ini"), "ru", QString::fromLatin1(c.says), "<missing>"));
    }
    // Refused edits leave nothing pending to post.
    EXPECT_FALSE(list().hasPendingEdit());
    EXPECT_TRUE(edit(0, PatientTable::Name, QString(100, QChar(0x0416))));
    list().post();
    EXPECT_EQ(stored(1, "fio"), QString(100, QChar(0x0416)));
}

// The note is written to the table at once, without a pending edit, and survives quotes and a
// backslash.
TEST_F(PatientListTest, NoteIsStoredAtOnceByItsOwnStatement)
{
    const QString note = QStringLiteral("Заметка 'в кавычках' и \\ обратная черта");
    ASSERT_TRUE(edit(2, PatientTable::Prim, note));
    EXPECT_FALSE(list().hasPendingEdit());
    EXPECT_EQ(stored(3, "prim"), note);
    EXPECT_EQ(shown(2, PatientTable::Prim).toString(), note);
}

TEST_F(PatientListTest, SortingKeepsTheSelectedPatient)
{
    list().setCurrentRow(1);
    // In descending name order the ids run 3, 2, 1, so the selected patient, id 2, is still in row
    // 1.
    list().sort(PatientTable::Name, Qt::DescendingOrder);
    EXPECT_EQ(shown(0, PatientTable::Id).toInt(), 3);
    EXPECT_EQ(shown(2, PatientTable::Id).toInt(), 1);
    EXPECT_EQ(list().currentId(), 2);
    EXPECT_EQ(list().currentRow(), 1);
    list().sort(PatientTable::Id, Qt::AscendingOrder);
    EXPECT_EQ(shown(0, PatientTable::Id).toInt(), 1);
}

TEST_F(PatientListTest, FindMatchesTextsLiterallyAndWithoutCase)
{
    using M = PatientTable::Match;
    struct Case {
        int column;
        QString text;
        int from;
        M match;
        int row;
    };
    // Matching ignores case. "100% а" fails as a prefix because the name starts with Петрова.
    // Starting at row 1, "ов" finds Петрова, and "иван" finds nothing, since the search does not
    // go back to row 0. Whole needs the full text. Every birth is 06.05.1970.
    const Case cases[] = {
        {PatientTable::Name, QStringLiteral("ива"), 0, M::Prefix, 0},
        {PatientTable::Name, QStringLiteral("100%"), 0, M::Anywhere, 1},
        {PatientTable::Name, QStringLiteral("100% а"), 0, M::Prefix, -1},
        {PatientTable::Name, QStringLiteral("_"), 0, M::Anywhere, 2},
        {PatientTable::Name, QStringLiteral("ов"), 0, M::Anywhere, 0},
        {PatientTable::Name, QStringLiteral("ов"), 1, M::Anywhere, 1},
        {PatientTable::Name, QStringLiteral("иван"), 1, M::Anywhere, -1},
        {PatientTable::Name, QStringLiteral("иванов"), 0, M::Whole, -1},
        {PatientTable::Name, QStringLiteral("иванов иван"), 0, M::Whole, 0},
        {PatientTable::Birth, QStringLiteral("06.05"), 1, M::Prefix, 1},
        {PatientTable::Id, QStringLiteral("3"), 0, M::Whole, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list().find(c.column, c.text, c.from, c.match), c.row) << c.text.toStdString();
}

TEST_F(RegisterTest, RowsAreReadByPagesAndShowCorrectlyEverywhere)
{
    // Zero-padded numbers make each name's position equal to its id minus one, so row 349 must
    // read Пациент 0350.
    for (int id = 1; id <= 350; ++id)
        addRow(id, QStringLiteral("Пациент %1").arg(id, 4, 10, QLatin1Char('0')));
    reg->openAtStartUp();
    PatientTable& list = reg->patients();
    ASSERT_EQ(list.rowCount(), 350);
    // The order jumps to the last row first and then to both sides of 100, so rows are read out of
    // order and across page edges.
    for (int row : {349, 0, 150, 250, 99, 100})
        EXPECT_EQ(list.data(list.index(row, PatientTable::Name)).toString(),
                  QStringLiteral("Пациент %1").arg(row + 1, 4, 10, QLatin1Char('0')));
}

} // namespace
