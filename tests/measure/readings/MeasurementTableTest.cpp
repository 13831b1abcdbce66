/*
 * Tests MeasurementTable on the local database of a DataModule opened in a temporary folder. It
 * covers the two tables of five rows by fourteen points: filling, resetting and reading them,
 * turning untouched zeros into ones, the limit check, the mean text and conversion statement,
 * converting raw probe readings into the hand table, and headless page completion. The fixture's
 * setAll writes one value into every cell of rows 1 to 5. rowCount counts a table's rows through a
 * direct query.
 */
#include "station/measure/readings/MeasurementTable.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/Dialogs.h"
#include "station/data/DataModule.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <string>

namespace {

class MeasurementTableTest : public ::testing::Test {
protected:
    // data is declared after folder and dialogs, so both exist before it is built. The local
    // database is opened before any test body runs.
    MeasurementTableTest() : data(folder.path(), dialogs) { data.openLocal(); }

    void setAll(const QString& table, double value)
    {
        MeasurementTable t(data.local(), table);
        MeasurementTable::Row row;
        row.fill(value);
        for (int id = 1; id <= 5; ++id)
            t.writeRow(id, row);
    }

    int rowCount(const QString& table)
    {
        db::Result r = data.local().query("select count(*) as n from " + table);
        // A query that gives no row yields -1, which no table with rows can equal.
        return r.next() ? r.toInt("n") : -1;
    }

    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data;
};

TEST_F(MeasurementTableTest, ResetAndLoadRewriteFiveRowsOfTheirOwnTable)
{
    // Both tables behave the same. tableFor maps mode 0 to izmer and mode 1 to izmerusb.
    for (const QString table : {"izmer", "izmerusb"}) {
        MeasurementTable t(data.local(), table);
        std::vector<int> readings(70);
        for (int i = 0; i < 70; ++i)
            readings[size_t(i)] = 1000 + i;
        // The 70 readings fill row by row, so row r, point p holds 1000 + 14r + p. For example,
        // row 4, point 13 is 1000 + 56 + 13 = 1069.
        t.load(readings);
        EXPECT_EQ(rowCount(table), 5);
        const MeasurementTable::Grid loaded = t.read();
        // History order is row by row: I1 ... ZA1, then I2 ...
        EXPECT_EQ(loaded[0][0], 1000);
        EXPECT_EQ(loaded[0][13], 1013);
        EXPECT_EQ(loaded[1][0], 1014);
        EXPECT_EQ(loaded[4][13], 1069);

        // Reset keeps all five rows and sets every cell to zero.
        t.reset();
        EXPECT_EQ(rowCount(table), 5);
        for (const auto& row : t.read())
            for (double v : row)
                EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(MeasurementTable::tableFor(1), "izmerusb");
    EXPECT_EQ(MeasurementTable::tableFor(0), "izmer");
}

TEST_F(MeasurementTableTest, ZerosBecomeOnesAndNothingElseChanges)
{
    MeasurementTable t(data.local(), "izmer");
    t.reset();
    MeasurementTable::Row row{};
    row[0] = 7;
    row[5] = 0.4; // reads as the whole number 0
    row[13] = 25;
    t.writeRow(3, row);
    // 70 cells minus the 7 and the 25 leaves 68 changed. The 0.4 counts as zero and becomes 1. A
    // second call finds nothing left to change.
    EXPECT_EQ(t.completeZeros(), 70 - 2);
    const MeasurementTable::Grid after = t.read();
    EXPECT_EQ(after[2][0], 7);
    EXPECT_EQ(after[2][5], 1);
    EXPECT_EQ(after[2][13], 25);
    EXPECT_EQ(after[0][0], 1);
    EXPECT_EQ(after[4][13], 1);
    EXPECT_EQ(t.completeZeros(), 0);
}

TEST_F(MeasurementTableTest, LimitIsAboveTwentyFive)
{
    struct Case {
        double value;
        int point;
        int expected;
    };
    // overLimit gives the index of the point above 25, or -1. 25.4 gives -1, as values are taken
    // as whole numbers, and negative values are never over.
    const Case cases[] = {{25, 0, -1}, {26, 0, 0}, {26, 13, 13}, {25.4, 4, -1}, {-300, 2, -1}, {1000, 7, 7}};
    for (const Case& c : cases) {
        MeasurementTable::Row row{};
        row[size_t(c.point)] = c.value;
        EXPECT_EQ(MeasurementTable::overLimit(row), c.expected) << c.value;
    }
}

TEST_F(MeasurementTableTest, MeanIsWrittenEightWideWithFourDecimals)
{
    // Eight characters wide with four decimals, padded on the left: 3.25 becomes two spaces then
    // 3.2500.
    EXPECT_EQ(MeasurementTable::meanText(812.4), "812.4000");
    EXPECT_EQ(MeasurementTable::meanText(3.25), "  3.2500");
    EXPECT_EQ(MeasurementTable::meanText(800), "800.0000");
    // Sixteen lines: the update header, one assignment per point, and the join on id. Each cell
    // becomes 25*((raw+mean)/2+mean)/2/1000.
    const QStringList lines = MeasurementTable::conversionStatement(800).split('\n');
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], "update izmer a, izmerusb b set ");
    EXPECT_EQ(lines[1], "a.li=(25*(((b.li+800.0000)/2)+800.0000)/2/1000),");
    EXPECT_EQ(lines[13], "a.lupr=(25*(((b.lupr+800.0000)/2)+800.0000)/2/1000),");
    EXPECT_EQ(lines[14], "a.lza=(25*(((b.lza+800.0000)/2)+800.0000)/2/1000)");
    EXPECT_EQ(lines[15], "where a.id=b.id");
}

// The figures of the conversion: all 800 give 20; a page completed untouched gives 0.025; a raw
// 1200 in a test whose mean is 800 gives 22.5. The statement also goes to the trace file.
TEST_F(MeasurementTableTest, ConversionFigures)
{
    const QString trace = folder.file("erroru1.txt");
    struct Case {
        double raw;
        double expected;
    };
    // Every cell equals the mean, so 800 gives (800+800)/2 + 800 = 1600, then 1600*25/2/1000 = 20.
    // 1000 gives 25 the same way. The trace file must hold exactly the returned statement.
    for (const Case c : {Case{800, 20}, Case{1000, 25}}) {
        setAll("izmerusb", c.raw);
        const QString statement = MeasurementTable::convertUsbReadings(data.local(), trace);
        for (const auto& row : MeasurementTable(data.local(), "izmer").read())
            for (double v : row)
                EXPECT_DOUBLE_EQ(v, c.expected) << c.raw;
        QFile file(trace);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), statement);
    }

    // Reset, then completion, leaves all ones, so the mean is 1 and each cell is (1+1)/2 + 1 = 2,
    // then 2*25/2000 = 0.025.
    MeasurementTable usb(data.local(), "izmerusb");
    usb.reset();
    usb.completeZeros();
    MeasurementTable::convertUsbReadings(data.local(), trace);
    for (const auto& row : MeasurementTable(data.local(), "izmer").read())
        for (double v : row)
            EXPECT_DOUBLE_EQ(v, 0.025);

    // Mean 800 with one reading of 1200 balanced by one of 400.
    setAll("izmerusb", 800);
    // 1200 and 400 balance, so the mean stays 800. That gives (1200+800)/2 + 800 = 1800, then
    // 1800*25/2000 = 22.5, and 400 gives 1400*25/2000 = 17.5.
    MeasurementTable::Row first;
    first.fill(800);
    first[0] = 1200;
    first[1] = 400;
    usb.writeRow(1, first);
    MeasurementTable::convertUsbReadings(data.local(), trace);
    const MeasurementTable::Grid converted = MeasurementTable(data.local(), "izmer").read();
    EXPECT_DOUBLE_EQ(converted[0][0], 22.5);
    EXPECT_DOUBLE_EQ(converted[0][1], 17.5);
    EXPECT_DOUBLE_EQ(converted[0][2], 20);
}

TEST_F(MeasurementTableTest, HeadlessCompletionByMode)
{
    const QString trace = folder.file("erroru1.txt");
    MeasurementTable hand(data.local(), "izmer");
    hand.reset();
    MeasurementTable::Row row{};
    row[6] = 26;
    hand.writeRow(4, row);
    int badRow = -1;
    int badPoint = -1;
    // Mode 0 refuses a hand value above 25. It reports the zero-based row and point (row 4 written
    // becomes 3) and leaves the zeros unchanged.
    EXPECT_FALSE(MeasurementTable::completePage(data.local(), 0, trace, &badRow, &badPoint));
    EXPECT_EQ(badRow, 3);
    EXPECT_EQ(badPoint, 6);
    EXPECT_EQ(hand.read()[0][0], 0);

    row[6] = 25;
    hand.writeRow(4, row);
    // At 25 the page completes: zeros become ones, the 25 stays, and mode 0 writes no trace file.
    EXPECT_TRUE(MeasurementTable::completePage(data.local(), 0, trace));
    EXPECT_EQ(hand.read()[0][0], 1);
    EXPECT_EQ(hand.read()[3][6], 25);
    EXPECT_FALSE(QFile::exists(trace));

    setAll("izmerusb", 800);
    MeasurementTable::Row raw;
    raw.fill(800);
    raw[0] = 0; // untouched: becomes 1 before the mean is taken
    MeasurementTable(data.local(), "izmerusb").writeRow(1, raw);
    // Mode 1 turns the raw zero into 1 before taking the mean and writes the trace. A raw 1 gives
    // (1+m)/2 + m = (1+3m)/2, then 25*(1+3m)/4000, with m rounded as meanText writes it.
    EXPECT_TRUE(MeasurementTable::completePage(data.local(), 1, trace));
    EXPECT_TRUE(QFile::exists(trace));
    const double mean = (69 * 800.0 + 1) / 70;
    EXPECT_NEAR(hand.read()[0][0], 25 * (1 + 3 * std::stod(MeasurementTable::meanText(mean).toStdString())) / 4000,
                1e-9);
}

} // namespace
