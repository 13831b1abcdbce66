/*
 * Shows the pacient table in an editable list view without reading the whole table. open and sort
 * read only the ordered ids, and full records are read on demand one page of ids at a time. At
 * most kCachedPages pages are kept, and the page read earliest is dropped first. Edits to the
 * mark, name, birth date and sex collect in one pending record. post writes that record as a
 * single update when another row is edited, the current row moves, or on sort, find, refresh and
 * close. The note is written at once. Read and write errors go to onError; rejected input goes to
 * onRefused.
 */
#include "station/patients/PatientTable.h"

#include "common/SqlText.h"

#include <algorithm>

namespace {

// Indexed by column number, so the column enum must follow this order.
const char* const kFields[] = {"chek", "id", "fio", "beth", "sex", "prim"};

QString dateLiteral(const QDate& date)
{
    // Statements take dates as yyyy.mm.dd.
    return date.isValid() ? sql::text(date.toString(QStringLiteral("yyyy.MM.dd"))) : QStringLiteral("NULL");
}

} // namespace

QString PatientTable::likePattern(const QString& text, Match match)
{
    QString escaped = text;
    // ! is doubled first, so the escapes added next are not escaped again. Example: a_b as Prefix
    // becomes a!_b%, which with escape '!' in find matches names starting with the literal a_b.
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    switch (match) {
    case PatientTable::Match::Prefix: return escaped + QLatin1Char('%');
    case PatientTable::Match::Anywhere: return QLatin1Char('%') + escaped + QLatin1Char('%');
    case PatientTable::Match::Whole: break;
    }
    return escaped;
}

PatientTable::PatientTable(db::Connection& local, QObject* parent)
    : QAbstractTableModel(parent), m_local(local), m_titles(ColumnCount)
{
}

void PatientTable::open()
{
    // close posts any pending edit before the ids are read again.
    close();
    beginResetModel();
    reloadIds();
    m_open = true;
    // The first row becomes current. afterScroll fires even on an empty table, so listeners see
    // row -1.
    m_current = m_ids.empty() ? -1 : 0;
    endResetModel();
    emit currentRowChanged(m_current);
    if (afterScroll)
        afterScroll();
}

void PatientTable::reloadIds()
{
    m_rows.clear();
    m_pages.clear();
    m_pageOrder.clear();
    // A new read clears the failure flag, so data() tries the database again.
    m_readFailed = false;
    try {
        loadIds();
    } catch (...) {
        // reloadIds runs inside a model reset, so on failure it ends the reset itself before
        // rethrowing. The model is never left mid-reset.
        endResetModel();
        throw;
    }
}

void PatientTable::close()
{
    if (!m_open)
        return;
    post();
    beginResetModel();
    m_open = false;
    m_ids.clear();
    m_rowOfId.clear();
    m_rows.clear();
    m_pages.clear();
    m_pageOrder.clear();
    m_current = -1;
    endResetModel();
}

void PatientTable::refresh()
{
    post();
    const int id = currentId();
    close();
    open();
    // open makes row 0 current. The earlier patient is found again by id unless the id is 0 or the
    // patient is gone.
    if (id != 0 && id != currentId())
        locate(id);
}

void PatientTable::loadIds()
{
    const QString direction = m_sortOrder == Qt::AscendingOrder ? QStringLiteral(" asc") : QStringLiteral(" desc");
    // Ties are broken by id in the same direction, so rows with equal values keep one order
    // between reads.
    db::Result ids = m_local.query(QStringLiteral("select id from pacient order by ") + kFields[m_sortColumn]
                                   + direction + (m_sortColumn == Id ? QString() : QStringLiteral(", id") + direction));
    m_ids.clear();
    m_ids.reserve(size_t(ids.rowCount()));
    m_rowOfId.clear();
    m_rowOfId.reserve(ids.rowCount());
    for (int row = 0; row < ids.rowCount(); ++row) {
        const int id = ids.bytes(row, 0).toInt();
        // m_rowOfId maps each id to its row for rowOf and locate.
        m_rowOfId.insert(id, int(m_ids.size()));
        m_ids.push_back(id);
    }
}

int PatientTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_ids.size()); }

int PatientTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

PatientTable::Record PatientTable::recordAt(const db::Result& rows)
{
    Record r;
    r.id = rows.toInt(QStringLiteral("id"));
    r.name = rows.text(QStringLiteral("fio"));
    r.birth = QDate::fromString(QString::fromLatin1(rows.bytes(QStringLiteral("beth"))), Qt::ISODate);
    r.sex = rows.toInt(QStringLiteral("sex"));
    r.chek = rows.toInt(QStringLiteral("chek"));
    r.prim = rows.text(QStringLiteral("prim"));
    return r;
}

void PatientTable::loadPage(int page) const
{
    // Page p covers rows p*kPageSize up to just before (p+1)*kPageSize. The last page may be
    // shorter.
    const int first = page * kPageSize;
    const int last = std::min(first + kPageSize, int(m_ids.size()));
    QStringList ids;
    QList<int> pageIds;
    for (int row = first; row < last; ++row) {
        ids << QString::number(m_ids[size_t(row)]);
        pageIds << m_ids[size_t(row)];
    }
    db::Result rows = m_local.query(QStringLiteral("select ") + kColumns + QStringLiteral(" from pacient where id in (")
                                    + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    while (rows.next()) {
        const Record r = recordAt(rows);
        m_rows.insert(r.id, r);
    }
    // Rows that vanished meanwhile still show, as empty rows with their number.
    for (int id : pageIds)
        if (!m_rows.contains(id))
            m_rows.insert(id, Record{id, {}, {}, 0, 0, {}});
    // loadPage is const because data() calls it, so the caches it fills must be mutable. Eviction
    // drops whole pages in the order they were read, not by last use.
    m_pages.insert(page, pageIds);
    m_pageOrder.append(page);
    while (m_pageOrder.size() > kCachedPages) {
        const int old = m_pageOrder.takeFirst();
        for (int id : m_pages.take(old))
            m_rows.remove(id);
    }
}

const PatientTable::Record& PatientTable::cached(int row) const
{
    const int id = m_ids[size_t(row)];
    auto found = m_rows.constFind(id);
    if (found == m_rows.constEnd()) {
        // A miss reads the whole page that holds the row. record() copies the result at once,
        // since a later load can drop the entry.
        loadPage(row / kPageSize);
        found = m_rows.constFind(id);
    }
    return *found;
}

PatientTable::Record PatientTable::record(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // An unposted edit is shown in place of the cached record.
    if (row == m_pendingRow)
        return m_pending;
    return cached(row);
}

QVariant PatientTable::shown(const Record& r, int column) const
{
    switch (column) {
    case Id: return r.id;
    case Name: return r.name;
    case Birth: return r.birth.isValid() ? r.birth.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case Sex: return r.sex;
    case Prim: return r.prim;
    default: return {};
    }
}

QVariant PatientTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole)
        return {};
    // After one read failure every cell reads empty until the ids are reloaded. A broken
    // connection therefore gives one error box, not one per cell.
    if (m_readFailed)
        return {};
    try {
        const Record r = record(index.row());
        if (index.column() == Chek)
            return role == Qt::CheckStateRole ? QVariant(r.chek == 1 ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role == Qt::CheckStateRole)
            return {};
        return shown(r, index.column());
    } catch (const db::Error& e) {
        m_readFailed = true;
        if (onError)
            onError(e.message());
        return {};
    }
}

Qt::ItemFlags PatientTable::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The id column cannot be edited, and the mark changes only through its checkbox.
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (index.column()) {
    case Chek: return base | Qt::ItemIsUserCheckable;
    case Id: return base;
    default: return base | Qt::ItemIsEditable;
    }
}

bool PatientTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const int row = index.row();
    const int column = index.column();
    try {
        // Only one row can hold a pending edit; editing another row posts the earlier one first.
        if (m_pendingRow >= 0 && m_pendingRow != row)
            post();
        // For the pending row this starts from the pending record, so edits to several columns add
        // up.
        Record edited = record(row);
        if (column == Chek && role == Qt::CheckStateRole) {
            edited.chek = value.toInt() == Qt::Checked ? 1 : 0;
        } else if (role != Qt::EditRole) {
            return false;
        } else if (column == Name) {
            const QString name = value.toString();
            // The limit is compared with UTF-16 units, not with characters.
            if (name.size() > kNameWidth)
                return refuse(Refusal::NameTooLong);
            edited.name = name;
        } else if (column == Birth) {
            // A QDate from the editor is used as is. Text must read dd.MM.yyyy, e.g. 07.03.1985.
            const QDate date = value.typeId() == QMetaType::QDate
                ? value.toDate()
                : QDate::fromString(value.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (!date.isValid())
                return refuse(Refusal::NotADate);
            edited.birth = date;
        } else if (column == Sex) {
            bool ok = false;
            const int sex = value.toString().trimmed().toInt(&ok);
            // After trimming, only 0 or 1 is accepted: " 1 " passes, while 2 or empty text is
            // refused.
            if (!ok || (sex != 0 && sex != 1))
                return refuse(Refusal::NotASex);
            edited.sex = sex;
        } else if (column == Prim) {
            if (value.toString().size() > kPrimWidth)
                return refuse(Refusal::NoteTooLong);
            // The note skips the pending record and is written at once.
            writeNote(row, value.toString());
            return true;
        } else {
            return false;
        }
        m_pendingRow = row;
        m_pending = edited;
        // Each column is listed once, so post sets each field once.
        if (!m_pendingColumns.contains(column))
            m_pendingColumns << column;
        emit dataChanged(index, index);
        return true;
    } catch (const db::Error& e) {
        if (onError)
            onError(e.message());
        return false;
    }
}

void PatientTable::post()
{
    if (m_pendingRow < 0)
        return;
    QStringList sets;
    // Only listed columns are written. Prim never appears here because the note is written
    // directly.
    for (int column : m_pendingColumns) {
        switch (column) {
        case Chek: sets << QStringLiteral("chek=") + sql::number(qint64(m_pending.chek)); break;
        case Name: sets << QStringLiteral("fio=") + sql::text(m_pending.name); break;
        case Birth: sets << QStringLiteral("beth=") + dateLiteral(m_pending.birth); break;
        case Sex: sets << QStringLiteral("sex=") + sql::number(qint64(m_pending.sex)); break;
        default: break;
        }
    }
    // If the update throws, the pending record is kept and a later post tries again.
    m_local.execute(QStringLiteral("update pacient set ") + sets.join(QStringLiteral(", "))
                    + QStringLiteral(" where id=") + sql::number(qint64(m_pending.id)));
    // The record is copied before clearing, so the cache receives exactly what was written.
    const Record stored = m_pending;
    m_pendingRow = -1;
    m_pendingColumns.clear();
    updateCached(stored.id, [&stored](Record& r) { r = stored; });
}

bool PatientTable::refuse(Refusal why) const
{
    if (onRefused)
        onRefused(why);
    return false;
}

void PatientTable::writeNote(int row, const QString& note)
{
    const int id = m_ids[size_t(row)];
    m_local.execute(QStringLiteral("update pacient set prim=") + sql::text(note) + QStringLiteral("\nwhere id=")
                    + sql::number(qint64(id)));
    // Keeps the pending record's note in step, since record() shows that record for the pending
    // row.
    if (row == m_pendingRow)
        m_pending.prim = note;
    updateCached(id, [&note](Record& r) { r.prim = note; });
}

void PatientTable::updateCached(int id, const std::function<void(Record&)>& change)
{
    // Only a cached record is changed; an uncached one is read fresh from the database when next
    // needed. The whole row is repainted.
    auto found = m_rows.find(id);
    if (found != m_rows.end())
        change(*found);
    const int row = rowOf(id);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

QVariant PatientTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles[section];
}

bool PatientTable::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= ColumnCount)
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void PatientTable::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount || !m_open)
        return;
    try {
        post();
        const int id = currentId();
        m_sortColumn = column;
        m_sortOrder = order;
        beginResetModel();
        reloadIds();
        // The current row is reset inside the model reset, so the following setCurrentRow sees a
        // change and fires afterScroll even if the patient lands on the same row.
        m_current = -1;
        endResetModel();
        if (!locate(id))
            setCurrentRow(m_ids.empty() ? -1 : 0);
    } catch (const db::Error& e) {
        if (onError)
            onError(e.message());
    }
}

void PatientTable::setCurrentRow(int row)
{
    // Moving to the row already current does nothing: no post and no signal.
    if (row < -1 || row >= rowCount() || row == m_current)
        return;
    // The pending edit belongs to the row being left, so it is written before the move.
    post();
    m_current = row;
    emit currentRowChanged(row);
    if (afterScroll)
        afterScroll();
}

bool PatientTable::locate(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

QString PatientTable::fieldExpression(int column)
{
    switch (column) {
    case Name:
    case Prim: return QString::fromLatin1(kFields[column]);
    // Birth dates are matched as dd.mm.yyyy text, as the list shows them; e.g. 07.03 as Prefix
    // finds dates starting with 07.03. Other columns are cast to text, so id 12 as Prefix matches
    // 12 and 120.
    case Birth: return QStringLiteral("date_format(beth, '%d.%m.%Y')");
    default: return QStringLiteral("cast(%1 as char)").arg(QString::fromLatin1(kFields[column]));
    }
}

int PatientTable::find(int column, const QString& text, int fromRow, Match match)
{
    if (column < 0 || column >= ColumnCount || text.isEmpty() || !m_open)
        return -1;
    db::Result ids;
    try {
        post();
        // The search runs in the database over the whole table, not only over cached pages.
        ids = m_local.query(QStringLiteral("select id from pacient where ") + fieldExpression(column)
                            + QStringLiteral(" like ") + sql::text(likePattern(text, match))
                            + QStringLiteral(" escape '!'"));
    } catch (const db::Error& e) {
        if (onError)
            onError(e.message());
        return -1;
    }
    int best = -1;
    // Picks the lowest row at or after fromRow. Matches above fromRow are ignored, and -1 comes
    // back when none is left.
    for (int row = 0; row < ids.rowCount(); ++row) {
        const int at = rowOf(ids.bytes(row, 0).toInt());
        if (at >= fromRow && (best < 0 || at < best))
            best = at;
    }
    return best;
}
