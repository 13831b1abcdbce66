/*
 * Shows one database table of readings as a grid: a row-number column, then one column per point.
 * Edits go into a copy of the current row (m_edit) while m_editing is set, and the display reads
 * that copy for the current row. post writes the copy to the database and then into m_grid. Moving
 * to another row posts first, so at most one row is unsaved at a time. Cell notes show as tooltips
 * and a highlighted background, apart from the readings.
 */
#include "station/measure/readings/MeasurementModel.h"

#include "common/NumberText.h"
#include "station/data/DataModule.h"

#include <QColor>

namespace {
// Default column titles: the row-number column, then the points. setHeaderData can replace any of
// them.
const QStringList kDesignTitles{QStringLiteral("id"), QStringLiteral("I"),   QStringLiteral("A"),  QStringLiteral("E"),
                                QStringLiteral("L"),  QStringLiteral("D"),   QStringLiteral("H"),  QStringLiteral("J"),
                                QStringLiteral("B"),  QStringLiteral("F"),   QStringLiteral("C"),  QStringLiteral("K"),
                                QStringLiteral("G"),  QStringLiteral("Упр"), QStringLiteral("Зач")};
// Grid column c holds point c-1; column 0 is the row number and is never stored.
constexpr int kColumns = MeasurementTable::kPoints + 1;
} // namespace

MeasurementModel::MeasurementModel(DataModule& data, QObject* parent)
    : QAbstractTableModel(parent), m_data(data), m_titles(kDesignTitles)
{
}

MeasurementTable MeasurementModel::active() const { return MeasurementTable(m_data.local(), m_table); }

void MeasurementModel::open(const QString& table)
{
    // Read first: a failing read leaves the model as it was.
    const MeasurementTable::Grid grid = MeasurementTable(m_data.local(), table).read();
    beginResetModel();
    m_table = table;
    // An unsaved edit of the previous table is dropped, not posted.
    m_editing = false;
    m_current = 0;
    m_grid = grid;
    m_open = true;
    endResetModel();
    emit currentRowChanged(m_current);
}

void MeasurementModel::close()
{
    // The grid keeps its data, but rowCount reports no rows until the next open.
    beginResetModel();
    m_open = false;
    m_editing = false;
    m_current = 0;
    endResetModel();
}

void MeasurementModel::reopen()
{
    // The name is copied before close. Reopening rereads the table and drops any unsaved edit.
    const QString table = m_table;
    close();
    open(table);
}

void MeasurementModel::reload()
{
    // The unsaved edit is kept, so the current row still shows the copy. Only the reading columns
    // are announced as changed.
    m_grid = active().read();
    emit dataChanged(index(0, 1), index(MeasurementTable::kRows - 1, kColumns - 1));
}

int MeasurementModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_open ? 0 : MeasurementTable::kRows;
}

int MeasurementModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

const MeasurementTable::Row& MeasurementModel::shownRow(int row) const
{
    return m_editing && row == m_current ? m_edit : m_grid[size_t(row)];
}

double MeasurementModel::value(int row, int column) const
{
    // Out-of-range cells, including the row-number column, read as 0.
    if (row < 0 || row >= MeasurementTable::kRows || column < 1 || column >= kColumns)
        return 0;
    return shownRow(row)[size_t(column - 1)];
}

QVariant MeasurementModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_open)
        return {};
    if (role == Qt::ToolTipRole)
        return note(index.row(), index.column());
    if (role == Qt::BackgroundRole)
        return note(index.row(), index.column()).isEmpty() ? QVariant() : QVariant(QColor(255, 204, 128));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.column() == 0)
        return index.row() + 1;
    return numtext::shortest(value(index.row(), index.column()));
}

bool MeasurementModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == 0 || !m_open)
        return false;
    // An emptied cell counts as 0, as the page reads an empty value everywhere; any other text
    // that is no whole number (a lone "-") is no reading and changes nothing.
    const QString text = value.toString().trimmed();
    bool number = true;
    // Example: " 12 " stores 12, "" stores 0, and "-" is refused.
    const int reading = text.isEmpty() ? 0 : text.toInt(&number);
    if (!number)
        return false;
    // Editing another row moves there first, which posts the old row. If that post is refused, the
    // cell stays unchanged.
    if (index.row() != m_current && !setCurrentRow(index.row()))
        return false;
    // The copy is taken only at the first edit of a row, so later edits build on earlier ones.
    if (!m_editing) {
        m_edit = m_grid[size_t(m_current)];
        m_editing = true;
    }
    m_edit[size_t(index.column() - 1)] = reading;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags MeasurementModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 0 ? base : base | Qt::ItemIsEditable;
}

QVariant MeasurementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool MeasurementModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void MeasurementModel::setNote(int row, int column, const QString& note)
{
    if (row < 0 || row >= MeasurementTable::kRows || column < 1 || column >= kColumns)
        return;
    m_notes[size_t(row)][size_t(column - 1)] = note;
    emit dataChanged(index(row, column), index(row, column), {Qt::ToolTipRole, Qt::BackgroundRole});
}

void MeasurementModel::clearNotes()
{
    for (auto& row : m_notes)
        row.fill(QString());
    if (m_open)
        emit dataChanged(index(0, 1), index(MeasurementTable::kRows - 1, kColumns - 1),
                         {Qt::ToolTipRole, Qt::BackgroundRole});
}

QString MeasurementModel::note(int row, int column) const
{
    if (row < 0 || row >= MeasurementTable::kRows || column < 1 || column >= kColumns)
        return {};
    return m_notes[size_t(row)][size_t(column - 1)];
}

bool MeasurementModel::checkReadingBeforeStore()
{
    // The limit is checked only when usb is 0; otherwise, and on a closed model, the check passes.
    if (m_data.usb != 0 || !m_open)
        return true;
    // A negative result from overLimit passes the check.
    if (MeasurementTable::overLimit(shownRow(m_current)) < 0)
        return true;
    // The store is refused after the message, and the edit stays pending.
    m_data.dialogs().information(m_data.session().u(Message::ReadingAboveLimit));
    return false;
}

bool MeasurementModel::post()
{
    if (!m_editing)
        return true;
    if (!checkReadingBeforeStore())
        return false;
    try {
        // On a database error the edit stays pending and m_grid keeps the old row.
        active().writeRow(currentId(), m_edit);
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
        return false;
    }
    m_grid[size_t(m_current)] = m_edit;
    m_editing = false;
    emit dataChanged(index(m_current, 1), index(m_current, kColumns - 1));
    return true;
}

bool MeasurementModel::setCurrentRow(int row)
{
    // Staying on the current row of an open model returns true without posting. An out-of-range
    // row or a closed model returns false.
    if (!m_open || row < 0 || row >= MeasurementTable::kRows || row == m_current)
        return m_open && row == m_current;
    if (!checkReadingBeforeStore() || !post())
        return false;
    m_current = row;
    emit currentRowChanged(m_current);
    return true;
}

bool MeasurementModel::setReading(int column, double value)
{
    if (!m_open || column < 1 || column >= kColumns)
        return false;
    if (!m_editing) {
        m_edit = m_grid[size_t(m_current)];
        m_editing = true;
    }
    // A reading set here is posted at once, unlike a typed edit, which waits for a row change.
    m_edit[size_t(column - 1)] = value;
    emit dataChanged(index(m_current, column), index(m_current, column));
    return post();
}

bool MeasurementModel::completeZeros(const std::function<bool(const MeasurementTable::Grid&)>& accept)
{
    if (!first())
        return false;
    // Walking through the rows puts each one through the limit check and posts the row left
    // behind. The walk stops at the first failing row and leaves it current.
    for (int row = 1; row < MeasurementTable::kRows; ++row)
        if (!setCurrentRow(row))
            return false;
    // The walk checks each row only on leaving it, so the last row is checked here.
    if (!checkReadingBeforeStore())
        return false;
    // accept sees the grid with every edit posted. A refusal leaves the last row current.
    if (accept && !accept(m_grid))
        return false;
    try {
        active().completeZeros();
        // Reloading shows the table as the database now holds it after completeZeros.
        reload();
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
        return false;
    }
    // A completed run goes back to the first row.
    m_current = 0;
    emit currentRowChanged(m_current);
    return true;
}
