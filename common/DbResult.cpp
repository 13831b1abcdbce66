/*
 * Implements the in-memory result set: a row cursor plus a case-insensitive column index over the
 * raw bytes the server sent. Accessors that take a name find the column through m_index and read
 * the cursor's row. Accessors that take a position index the rows directly through bounds-checked
 * at().
 */
#include "common/DbResult.h"

#include "common/DbError.h"

namespace db {

Result::Result(QStringList columns, std::vector<std::vector<std::optional<QByteArray>>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Keys are lowercased and the first duplicate wins, e.g. columns "id" and "ID" both
        // resolve to index 0.
        const QString key = m_columns[i].toLower();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

bool Result::next()
{
    // The cursor stops at rowCount, so calls past the end keep returning false without
    // overflowing.
    if (m_pos < rowCount())
        ++m_pos;
    return m_pos < rowCount();
}

bool Result::hasColumn(const QString& name) const { return m_index.contains(name.toLower()); }

int Result::columnIndex(const QString& name) const
{
    auto it = m_index.constFind(name.toLower());
    if (it == m_index.constEnd())
        throw Error(QStringLiteral("Field %1 not found").arg(name));
    return *it;
}

const std::optional<QByteArray>& Result::cell(const QString& name) const
{
    const int column = columnIndex(name);
    // The column is checked before the row, so an unknown name reports the missing field even when
    // no row is current.
    if (!atRow())
        throw Error(QStringLiteral("No current row to read field %1").arg(name));
    return m_rows[m_pos][column];
}

bool Result::isNull(const QString& name) const { return !cell(name).has_value(); }

QByteArray Result::bytes(const QString& name) const { return cell(name).value_or(QByteArray()); }

QString Result::text(const QString& name) const { return QString::fromUtf8(bytes(name)); }

// The 64-bit value is narrowed by a plain int cast.
int Result::toInt(const QString& name) const { return int(toInt64(name)); }

qint64 Result::toInt64(const QString& name) const
{
    // Whitespace is trimmed and an integer parse is tried first, then a double truncated toward
    // zero, e.g. "3.9" gives 3. NULL, empty or non-numeric text gives 0.
    const QByteArray value = bytes(name).trimmed();
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = value.toDouble(&ok);
    return ok ? qint64(real) : 0;
}

double Result::toDouble(const QString& name) const
{
    bool ok = false;
    const double value = bytes(name).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

bool Result::isNull(int row, int column) const { return !m_rows.at(row).at(column).has_value(); }

QByteArray Result::bytes(int row, int column) const { return m_rows.at(row).at(column).value_or(QByteArray()); }

QString Result::text(int row, int column) const { return QString::fromUtf8(bytes(row, column)); }

} // namespace db
