/*
 * Tests the history table the register keeps for the current patient. It checks which dan rows
 * load at start-up and after each move in the patient list, and how an empty register behaves. It
 * also checks how decoded text fields and the readings columns are shown, and how a long history
 * arrives in pages through canFetchMore and fetchMore. Dates are read from column 1 as dd.MM.yyyy
 * hh:mm:ss, newest first.
 */
#include "RegisterFixture.h"

namespace {

// Collects column 1 of each loaded row; rows not yet fetched are not included.
QStringList dates(const HistoryTable& history)
{
    QStringList list;
    for (int row = 0; row < history.rowCount(); ++row)
        list << history.data(history.index(row, 1)).toString();
    return list;
}

TEST_F(RegisterTest, HistoryIsReloadedOnEveryMove)
{
    addRow(1, QStringLiteral("Первый"));
    addRow(2, QStringLiteral("Второй"));
    addRow(3, QStringLiteral("Без тестов"));
    addTest(1, kOperator, "2024-01-01 10:00:00");
    addTest(1, 9, "2024-01-03 10:00:00");
    addTest(1, kOperator, "2024-01-02 11:30:15");
    addTest(2, 9, "2024-02-01 08:00:00");

    reg->openAtStartUp();
    // Right after start only the operator's own tests show.
    EXPECT_EQ(data.session().patientId, 1);
    // Operator 9's test of 3 January is left out here, though it appears once the list moves back
    // to row 0.
    EXPECT_EQ(dates(reg->history()), (QStringList{"02.01.2024 11:30:15", "01.01.2024 10:00:00"}));

    PatientTable& list = reg->patients();
    struct Move {
        int row;
        QStringList shown;
    };
    // After a move the statement filters only by id_pac, so row 0 then shows all three of patient
    // 1's tests, including operator 9's. Row 2, the patient without tests, shows nothing.
    const Move moves[] = {
        {1, {"01.02.2024 08:00:00"}},
        {2, {}},
        {0, {"03.01.2024 10:00:00", "02.01.2024 11:30:15", "01.01.2024 10:00:00"}},
        {1, {"01.02.2024 08:00:00"}},
    };
    for (const Move& move : moves) {
        list.setCurrentRow(move.row);
        EXPECT_EQ(data.session().patientId, list.currentId());
        EXPECT_EQ(reg->history().statement(),
                  QStringLiteral("select * from dan where id_pac=%1 Order by data_pr desc").arg(list.currentId()));
        EXPECT_EQ(dates(reg->history()), move.shown) << "row " << move.row;
    }
}

TEST_F(RegisterTest, EmptyRegisterHasAnEmptyHistory)
{
    reg->openAtStartUp();
    EXPECT_EQ(reg->patients().rowCount(), 0);
    EXPECT_EQ(data.session().patientId, 0);
    // Even with no patient, the history is open and empty, and no dialog is shown.
    EXPECT_TRUE(reg->history().isOpen());
    EXPECT_EQ(reg->history().rowCount(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(RegisterTest, HistoryShowsDecodedTextsReadingsAndReadsLongHistoriesByPages)
{
    addRow(1, QStringLiteral("Первый"));
    // The text fields hold a quote, a backslash and guillemets, to check they come back unchanged
    // through sql::text. The 2030 row is the newest, so it is row 0.
    data.local().execute(QStringLiteral("insert into dan (id_pos, id_pac, data_pr, galoba, vid_diag, kat_diag, or2, "
                                        "I1, ZA1, A2, ZA5, prim, file_name) values (7, 1, '2030-01-01 00:00:00', %1, "
                                        "%2, 2, 1, 11, 14, 16, 70, %3, 'f.zip')")
                             .arg(sql::text(QStringLiteral("Голова' болит \\")))
                             .arg(sql::text(QStringLiteral("Компания «Д»")))
                             .arg(sql::text(QStringLiteral("примечание"))));
    // 249 more tests plus the 2030 one make 250, more than the first fetch returns.
    for (int i = 0; i < 249; ++i)
        addTest(1, kOperator,
                QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(60 * i).toString("yyyy-MM-dd hh:mm:ss"));
    reg->openAtStartUp();

    HistoryTable& history = reg->history();
    EXPECT_LT(history.rowCount(), 250);
    EXPECT_TRUE(history.canFetchMore());
    while (history.canFetchMore())
        history.fetchMore();
    EXPECT_EQ(history.rowCount(), 250);
    // Row 1 is the latest of the minute-spaced tests: i = 248 gives 248 minutes after midnight,
    // which is 04:08.
    EXPECT_EQ(dates(history).at(1), QStringLiteral("01.01.2020 04:08:00"));
    EXPECT_EQ(dates(history).last(), QStringLiteral("01.01.2020 00:00:00"));

    const auto shown = [&history](int column) { return history.data(history.index(0, column)).toString(); };
    EXPECT_EQ(shown(2), QStringLiteral("Голова' болит \\"));
    EXPECT_EQ(shown(3), QStringLiteral("Компания «Д»"));
    EXPECT_EQ(shown(4), QStringLiteral("2"));
    EXPECT_EQ(shown(6), QStringLiteral("1"));
    EXPECT_EQ(shown(HistoryTable::kPrimColumn), QStringLiteral("примечание"));
    EXPECT_EQ(history.currentRow(), 0);
    EXPECT_EQ(history.currentText("file_name"), QStringLiteral("f.zip"));
    const std::vector<int> readings = history.readings(0);
    // readings returns 70 values in column order starting at I1. The inserted I1, ZA1, A2 and ZA5
    // land at positions 0, 13, 15 and 69.
    ASSERT_EQ(readings.size(), 70u);
    EXPECT_EQ(readings[0], 11);  // I1
    EXPECT_EQ(readings[13], 14); // ZA1
    EXPECT_EQ(readings[15], 16); // A2
    EXPECT_EQ(readings[69], 70); // ZA5
    // Offset 12 from kReadingsFirst is UPR1, which lies between I1 and ZA1.
    EXPECT_EQ(HistoryTable::field(HistoryTable::kReadingsFirst + 12), QStringLiteral("UPR1"));
}

} // namespace
