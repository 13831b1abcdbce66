/*
 * Keeps the five-by-fourteen readings grid in a local table, one row per id 1 to 5, through plain
 * SQL statements. read and writeRow move doubles between grid and table, reset and load rebuild
 * all five rows, and completeZeros and overLimit judge each reading as a half-to-even whole
 * number. completePage chains the limit, the zero completion and the USB conversion, and
 * stationValue repeats that conversion's formula in C++ for previews.
 */
#include "station/measure/readings/MeasurementTable.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/PointCodes.h"

#include <QFile>

const QStringList& MeasurementTable::columns() { return points::columns(); }

QString MeasurementTable::tableFor(int usb) { return usb == 1 ? QStringLiteral("izmerusb") : QStringLiteral("izmer"); }

MeasurementTable::MeasurementTable(db::Connection& local, QString table) : m_local(local), m_table(std::move(table)) {}

MeasurementTable::Grid MeasurementTable::read() const
{
    Grid grid{};
    // Ids outside 1 to 5 are skipped, and an id with no row leaves its grid row at 0.
    db::Result rows = m_local.query(QStringLiteral("select * from ") + m_table + QStringLiteral(" order by id"));
    while (rows.next()) {
        const int id = rows.toInt(QStringLiteral("id"));
        if (id < 1 || id > kRows)
            continue;
        for (int point = 0; point < kPoints; ++point)
            grid[size_t(id - 1)][size_t(point)] = rows.toDouble(columns()[point]);
    }
    return grid;
}

void MeasurementTable::writeRow(int id, const Row& values)
{
    QStringList sets;
    for (int point = 0; point < kPoints; ++point)
        sets << columns()[point] + QLatin1Char('=') + sql::number(values[size_t(point)]);
    m_local.execute(QStringLiteral("update ") + m_table + QStringLiteral(" set ") + sets.join(QLatin1Char(','))
                    + QStringLiteral(" where id=") + sql::number(qint64(id)));
}

void MeasurementTable::insertRow(int id, const QStringList& values)
{
    // The values are positional, so the table's columns must be id followed by the fourteen points
    // in the order of columns().
    m_local.execute(QStringLiteral("insert into ") + m_table + QStringLiteral(" values (") + QString::number(id)
                    + QLatin1Char(',') + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

void MeasurementTable::reset()
{
    m_local.execute(QStringLiteral("delete from ") + m_table);
    const QStringList zeros(kPoints, QStringLiteral("0"));
    for (int id = 1; id <= kRows; ++id)
        insertRow(id, zeros);
}

void MeasurementTable::load(const std::vector<int>& readings)
{
    m_local.execute(QStringLiteral("delete from ") + m_table);
    for (int id = 1; id <= kRows; ++id) {
        QStringList values;
        for (int point = 0; point < kPoints; ++point) {
            // Flat index of a reading: row 2, point 3 is (2-1)*14+3 = 17. A vector shorter than 70
            // leaves the remaining cells at 0.
            const size_t index = size_t((id - 1) * kPoints + point);
            values << QString::number(index < readings.size() ? readings[index] : 0);
        }
        insertRow(id, values);
    }
}

int MeasurementTable::completeZeros()
{
    Grid grid = read();
    int changed = 0;
    for (int row = 0; row < kRows; ++row) {
        bool rowChanged = false;
        for (double& value : grid[size_t(row)])
            if (whole(value) == 0) {
                value = 1;
                rowChanged = true;
                ++changed;
            }
        if (rowChanged)
            writeRow(row + 1, grid[size_t(row)]);
    }
    return changed;
}

int MeasurementTable::whole(double value) { return int(numtext::roundHalfEvenToInt(value)); }

int MeasurementTable::overLimit(const Row& row)
{
    for (int point = 0; point < kPoints; ++point)
        if (whole(row[size_t(point)]) > kLimit)
            return point;
    return -1;
}

bool MeasurementTable::completePage(db::Connection& local, int usb, const QString& tracePath, int* row, int* point)
{
    MeasurementTable table(local, tableFor(usb));
    // Only usb 0 checks the limit, and the check returns before any write, so a refused page is
    // left as it was. With usb 1 the raw numbers are not limited.
    if (usb == 0) {
        const Grid grid = table.read();
        for (int r = 0; r < kRows; ++r) {
            const int over = overLimit(grid[size_t(r)]);
            if (over < 0)
                continue;
            if (row)
                *row = r;
            if (point)
                *point = over;
            return false;
        }
    }
    table.completeZeros();
    if (usb == 1)
        convertUsbReadings(local, tracePath);
    return true;
}

QString MeasurementTable::meanText(double mean) { return numtext::fixed(mean, 8, 4); }

// The same as 25*(raw/4 + 3*mean/4)/1000. For example, raw 100 with mean 60 gives 25*(25+45)/1000
// = 1.75.
double MeasurementTable::stationValue(double raw, double mean) { return 25 * ((raw + mean) / 2 + mean) / 2 / 1000; }

double MeasurementTable::measuredMean(const Grid& grid)
{
    double sum = 0;
    int n = 0;
    for (const Row& row : grid)
        for (double value : row)
            if (value != 0) {
                sum += value;
                ++n;
            }
    return n > 0 ? sum / n : 0;
}

QString MeasurementTable::conversionStatement(double mean)
{
    const QString m = meanText(mean);
    QStringList lines{QStringLiteral("update izmer a, izmerusb b set ")};
    for (int point = 0; point < kPoints; ++point) {
        const QString& c = columns()[point];
        lines << QStringLiteral("a.%1=(25*(((b.%1+%2)/2)+%2)/2/1000)").arg(c, m)
                + (point + 1 < kPoints ? QStringLiteral(",") : QString());
    }
    lines << QStringLiteral("where a.id=b.id");
    return lines.join(QLatin1Char('\n'));
}

QString MeasurementTable::convertUsbReadings(db::Connection& local, const QString& tracePath)
{
    double sum = 0;
    // Takes the mean of the fourteen column averages. This equals the mean of all 70 readings when
    // every column averages the same five rows.
    for (const QString& column : columns()) {
        db::Result avg =
            local.query(QStringLiteral("select avg(") + column + QStringLiteral(") as sred from izmerusb"));
        if (avg.next())
            sum += avg.toDouble(QStringLiteral("sred"));
    }
    const QString statement = conversionStatement(sum / kPoints);
    QFile trace(tracePath);
    // The trace is written before the statement runs, and a trace file that cannot be opened does
    // not stop the conversion.
    if (trace.open(QIODevice::WriteOnly | QIODevice::Truncate))
        trace.write(statement.toUtf8());
    local.execute(statement);
    return statement;
}
