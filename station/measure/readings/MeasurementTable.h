#pragma once

#include "common/DbConnection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The readings of the test in progress: five rows by fourteen points, either in `izmer` (the
// station's scale, 0 to 25) or in `izmerusb` (raw probe numbers). Every operation is a plain
// statement on the local connection, so the measurement page and the headless tool share them.
class MeasurementTable {
public:
    static constexpr int kRows = 5;
    static constexpr int kPoints = 14;
    static constexpr int kLimit = 25;
    using Row = std::array<double, kPoints>;
    using Grid = std::array<Row, kRows>;

    // The point columns li ... lza in their physical order.
    static const QStringList& columns();
    // The active table of a probe mode: izmerusb when usb is 1, otherwise izmer.
    static QString tableFor(int usb);

    MeasurementTable(db::Connection& local, QString table);
    const QString& name() const { return m_table; }

    Grid read() const;
    void writeRow(int id, const Row& values);
    // Five rows of zeros.
    void reset();
    // Five rows from 70 readings in the history's order: row 1 points I ... ZA, then row 2 ...
    void load(const std::vector<int>& readings);
    // Every reading that is 0 as a whole number becomes 1; returns how many did.
    int completeZeros();

    // A stored reading as the station reads a whole number (halves to even).
    static int whole(double value);
    // The first point (0 to 13) of a row above the limit, or -1.
    static int overLimit(const Row& row);

    // The measurement page's completion for callers without the grid (the headless run): in
    // hand-device mode a reading above the limit refuses it with nothing changed, and *row and
    // *point (from 0) tell which; then zeros become ones; in USB mode izmer is converted.
    static bool completePage(db::Connection& local, int usb, const QString& tracePath, int* row = nullptr,
                             int* point = nullptr);

    // izmer from izmerusb: every raw reading pulled three quarters of the way to the mean of all
    // 70 and scaled by 25/1000. The statement is also written to tracePath, replacing it.
    static QString convertUsbReadings(db::Connection& local, const QString& tracePath);
    // The statement for a mean, and the mean as it is written into it (8 wide, 4 decimals).
    static QString conversionStatement(double mean);
    static QString meanText(double mean);
    // What the conversion makes of one raw reading in a test whose raw readings average `mean`.
    static double stationValue(double raw, double mean);
    // The mean of the readings measured so far (the non-zero ones), 0 when there is none: the
    // mean a preview of the conversion uses while the test is still being measured.
    static double measuredMean(const Grid& grid);

private:
    void insertRow(int id, const QStringList& values);

    db::Connection& m_local;
    QString m_table;
};
