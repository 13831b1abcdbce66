/*
 * Serves one patient's test history to a list view from the local database, one page of rows at a
 * time. open resets the model and reads the first page, fetchMore appends later pages as the view
 * scrolls, and close empties the model. Each cell is kept as raw bytes, or left unset for SQL
 * NULL. Cells are looked up by column name, so the list's fixed column order from field() does not
 * depend on the order the statement returns. A read error while scrolling stops further paging and
 * is passed to onError.
 */
#include "station/patients/HistoryTable.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/PointCodes.h"

#include <algorithm>

namespace {

// Names of the list's first nine columns, indexed by column. The readings and the note follow
// them.
const char* const kLeading[] = {"id", "data_pr", "galoba", "vid_diag", "kat_diag", "or1", "or2", "or3", "or4"};

} // namespace

QString HistoryTable::statementFor(int patientId)
{
    return QStringLiteral("select * from dan where id_pac=") + sql::number(qint64(patientId))
        + QStringLiteral(" Order by data_pr desc");
}

QString HistoryTable::statementFor(int operatorId, int patientId)
{
    return QStringLiteral("select * from dan where id_pos=") + sql::number(qint64(operatorId))
        + QStringLiteral(" and id_pac=") + sql::number(qint64(patientId)) + QStringLiteral(" Order by data_pr desc");
}

QString HistoryTable::field(int column)
{
    if (column >= 0 && column < kReadingsFirst)
        return QString::fromLatin1(kLeading[column]);
    if (column >= kReadingsFirst && column < kPrimColumn) {
        const int reading = column - kReadingsFirst;
        // Readings go point by point within each round: reading r takes point code r % kCount with
        // suffix r / kCount + 1. So column kReadingsFirst is the first code with suffix 1, and
        // column kReadingsFirst + kCount is the first code again with suffix 2.
        return points::codes()[reading % points::kCount] + QString::number(reading / points::kCount + 1);
    }
    // Any column outside 0..kPrimColumn gets an empty name.
    return column == kPrimColumn ? QStringLiteral("prim") : QString();
}

HistoryTable::HistoryTable(db::Connection& local, QObject* parent)
    : QAbstractTableModel(parent), m_local(local), m_titles(kColumnCount)
{
}

void HistoryTable::open()
{
    // The reset happens before the read, so a view never shows rows of the previous statement.
    // m_atEnd is set false so that readPage's result alone decides whether paging goes on.
    beginResetModel();
    m_rows.clear();
    m_columns.clear();
    m_current = -1;
    m_open = true;
    m_atEnd = false;
    endResetModel();
    // readPage runs outside the reset and may throw db::Error to the caller. The model is then
    // open but empty.
    readPage();
    if (!m_rows.empty())
        setCurrentRow(0);
}

void HistoryTable::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_atEnd = true;
    m_current = -1;
    endResetModel();
}

void HistoryTable::readPage()
{
    // Each page is as long as what was read before it, so reading a long history to its end
    // costs a few statements, not one per screenful.
    const qint64 size = std::max<qint64>(kPageSize, qint64(m_rows.size()));
    // In limit offset, count, the offset is the number of rows already held.
    db::Result page = m_local.query(m_statement + QStringLiteral(" limit ") + sql::number(qint64(m_rows.size()))
                                    + QStringLiteral(", ") + sql::number(size));
    m_columns = page.columns();
    // A short page marks the end. An exactly full page leaves m_atEnd false, so one later read
    // comes back empty and ends paging there.
    m_atEnd = page.rowCount() < size;
    // Returning here avoids beginInsertRows with the invalid range first..first-1.
    if (page.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + page.rowCount() - 1);
    for (int row = 0; row < page.rowCount(); ++row) {
        // Unset entries stand for NULL, and text() turns them into an empty string.
        std::vector<std::optional<QByteArray>> cells(size_t(page.columnCount()));
        for (int column = 0; column < page.columnCount(); ++column)
            if (!page.isNull(row, column))
                cells[size_t(column)] = page.bytes(row, column);
        m_rows.push_back(std::move(cells));
    }
    endInsertRows();
}

int HistoryTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int HistoryTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

bool HistoryTable::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_open && !m_atEnd; }

void HistoryTable::fetchMore(const QModelIndex& parent)
{
    // The view calls this while scrolling, so errors are handled here and never thrown back into
    // it.
    if (!canFetchMore(parent))
        return;
    try {
        readPage();
    } catch (const db::Error& e) {
        // Paging stops after a failure, so the view does not retry on every scroll.
        m_atEnd = true;
        if (onError)
            onError(e.message());
    }
}

int HistoryTable::columnOf(const QString& name) const
{
    // Matching ignores case, so field() names match whatever case the statement's column names
    // come back in.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString HistoryTable::text(int row, const QString& name) const
{
    const int column = columnOf(name);
    // Unknown names and rows out of range read as empty text, which number() turns into 0.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const auto& cell = m_rows[size_t(row)][size_t(column)];
    return cell ? QString::fromUtf8(*cell) : QString();
}

// toInt gives 0 for empty or non-numeric text.
int HistoryTable::number(int row, const QString& name) const { return text(row, name).trimmed().toInt(); }

std::vector<int> HistoryTable::readings(int row) const
{
    std::vector<int> values;
    values.reserve(kReadingsCount);
    for (int column = kReadingsFirst; column < kPrimColumn; ++column)
        values.push_back(number(row, field(column)));
    return values;
}

QVariant HistoryTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount())
        return {};
    const QString value = text(index.row(), field(index.column()));
    // Column 1 is data_pr: stored date text is reformatted for display, and an empty cell stays
    // empty.
    if (index.column() == 1 && !value.isEmpty())
        return numtext::serverDateTimeText(value);
    return value;
}

QVariant HistoryTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles are empty strings until setHeaderData fills them.
    return m_titles[section];
}

bool HistoryTable::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= kColumnCount)
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void HistoryTable::setCurrentRow(int row)
{
    // -1 means no current test. Any other out-of-range value is ignored and the old row stays
    // current.
    if (row >= -1 && row < rowCount())
        m_current = row;
}
