#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {

// A fully read result set. Field names are looked up without regard to case, like the
// datasets of the original layer; values are kept as the raw bytes the server sent.
class Result {
public:
    Result() = default;
    Result(QStringList columns, std::vector<std::vector<std::optional<QByteArray>>> rows);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columns() const { return m_columns; }
    bool isEmpty() const { return m_rows.empty(); }

    // Cursor over the rows: starts before the first row.
    bool next();
    void first() { m_pos = m_rows.empty() ? -1 : 0; }
    bool atRow() const { return m_pos >= 0 && m_pos < rowCount(); }
    int position() const { return m_pos; }
    void seek(int row) { m_pos = row; }

    bool hasColumn(const QString& name) const;
    int columnIndex(const QString& name) const; // throws db::Error for an unknown column

    // Values of the current row.
    bool isNull(const QString& name) const;
    QByteArray bytes(const QString& name) const;
    QString text(const QString& name) const; // decoded from UTF-8
    int toInt(const QString& name) const;    // NULL and non-numbers give 0
    qint64 toInt64(const QString& name) const;
    double toDouble(const QString& name) const;

    // Values by position, for a given row.
    bool isNull(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    QString text(int row, int column) const;

private:
    const std::optional<QByteArray>& cell(const QString& name) const;

    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<std::vector<std::optional<QByteArray>>> m_rows;
    int m_pos = -1;
};

} // namespace db
