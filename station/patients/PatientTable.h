#pragma once

#include "common/DbConnection.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

// The patient register as the list shows it: the table `pacient`, editable, with the edits of
// one row kept until the row is posted (on a move to another row, before closing, refreshing
// or deleting). Rows are read lazily: opening reads only the ids in list order, the rows
// themselves are read a page at a time when the list needs them, so a large practice opens
// and scrolls quickly.
class PatientTable : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Chek, Id, Name, Birth, Sex, Prim, ColumnCount };
    // Column widths of the table, in characters; input fields are limited to them.
    static constexpr int kNameWidth = 100;
    static constexpr int kPrimWidth = 200;

    struct Record {
        int id = 0;
        QString name;
        QDate birth;
        int sex = 0;
        int chek = 0;
        QString prim;
    };

    // How a searched text must match a field.
    enum class Match { Prefix, Anywhere, Whole };

    // The columns a record is read from, for "select <kColumns> from pacient ...", and the
    // record at the current row of such a result.
    static constexpr const char* kColumns = "id, fio, beth, sex, chek, prim";
    static Record recordAt(const db::Result& rows);
    // The pattern of "like ... escape '!'" that finds text in a field as match says.
    static QString likePattern(const QString& text, Match match);

    explicit PatientTable(db::Connection& local, QObject* parent = nullptr);

    void open();
    // Posts a pending edit first.
    void close();
    // Posts a pending edit, reopens and stays on the same patient when it still exists.
    void refresh();
    bool isOpen() const { return m_open; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The dataset cursor. Moving to another row posts the pending edit, then runs afterScroll;
    // opening runs afterScroll too.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Moves to the patient with this id; false when it is not in the list.
    bool locate(int id);
    int rowOf(int id) const { return m_rowOfId.value(id, -1); }
    bool atRow() const { return m_current >= 0 && m_current < rowCount(); }
    int currentId() const { return atRow() ? m_ids[m_current] : 0; }
    Record currentRecord() const { return atRow() ? record(m_current) : Record(); }
    // The row as shown, pending edits included.
    Record record(int row) const;

    bool hasPendingEdit() const { return m_pendingRow >= 0; }
    // Stores the pending edit of the row in `pacient`.
    void post();

    // The note statement of an edited note cell: written at once, by its own statement.
    void writeNote(int row, const QString& note);

    // The first row at or after fromRow whose field in column shows text; -1 when none.
    int find(int column, const QString& text, int fromRow, Match match);

    // Why an edit from the list was refused; the edit is dropped and the row keeps its values.
    enum class Refusal { NameTooLong, NotADate, NotASex, NoteTooLong };

    std::function<void()> afterScroll;
    std::function<void(Refusal)> onRefused;
    // Database errors met inside the list's own calls (reading a page, an edit from the grid,
    // a sort) cannot travel through the view; they are reported here instead.
    std::function<void(const QString&)> onError;

signals:
    void currentRowChanged(int row);

private:
    static constexpr int kPageSize = 100;
    static constexpr int kCachedPages = 64;

    bool refuse(Refusal why) const;
    void loadIds();
    // Inside a model reset: forgets the cached rows and reads the ids again; on a failure the
    // reset is ended before the error goes on.
    void reloadIds();
    const Record& cached(int row) const;
    void loadPage(int page) const;
    void updateCached(int id, const std::function<void(Record&)>& change);
    static QString fieldExpression(int column);
    QVariant shown(const Record& record, int column) const;

    db::Connection& m_local;
    bool m_open = false;
    std::vector<int> m_ids;
    QHash<int, int> m_rowOfId;
    int m_current = -1;
    int m_sortColumn = Id;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QStringList m_titles;

    mutable QHash<int, Record> m_rows;      // by id
    mutable QHash<int, QList<int>> m_pages; // page -> ids read with it
    mutable QList<int> m_pageOrder;         // oldest first
    // Set when reading a page failed: the list then shows empty rows until it is reopened,
    // instead of asking the database again for every cell it paints.
    mutable bool m_readFailed = false;

    int m_pendingRow = -1;
    Record m_pending;
    QList<int> m_pendingColumns;
};
