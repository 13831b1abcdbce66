#pragma once

#include "station/measure/readings/MeasurementTable.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class DataModule;

// The readings behind the measurement grid: the five rows of the active table with a
// cursor, an edit buffer for the current row, and the value limit run before every post and
// every move to another row. Columns: 0 the row number (read-only), 1 to 14 the points.
class MeasurementModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit MeasurementModel(DataModule& data, QObject* parent = nullptr);

    void open(const QString& table);
    void close();
    // Closes and opens again on the same table, re-reading it; the cursor goes to the first row.
    void reopen();
    bool isOpen() const { return m_open; }
    const QString& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // The cursor. A move runs the limit on the row being left and posts its edit; false (and no
    // move) when the limit refused.
    int currentRow() const { return m_current; }
    int currentId() const { return m_current + 1; }
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }

    bool isEditing() const { return m_editing; }
    // Writes the edit of the current row; false when the limit refused (the edit stays open).
    bool post();
    // Sets a point (column 1 to 14) of the current row and posts it.
    bool setReading(int column, double value);
    // The stored readings, without an open edit.
    const MeasurementTable::Grid& stored() const { return m_grid; }
    // The value shown in a cell, the open edit included.
    double value(int row, int column) const;

    // The value limit: in hand-device mode a reading above 25 in the current row
    // shows U81 and refuses. USB mode accepts anything.
    bool checkReadingBeforeStore();

    // Completing the page: every row must pass the limit; then `accept`, when given, sees the
    // stored readings and may stop here; then every 0 becomes 1 and the cursor is on the first
    // row. False when a row was refused (the cursor stays on it) or `accept` said no.
    bool completeZeros(const std::function<bool(const MeasurementTable::Grid&)>& accept = {});

    // A note on a reading (a doubtful contact): the cell is tinted and the note is its tool tip.
    // Notes belong to the test on screen and are never stored.
    void setNote(int row, int column, const QString& note);
    void clearNotes();
    QString note(int row, int column) const;

    // Writes happen inside the grid's own calls, which no handler surrounds: a database error
    // there is shown in the error box and counts as a refusal.

signals:
    void currentRowChanged(int row);

private:
    MeasurementTable active() const;
    const MeasurementTable::Row& shownRow(int row) const;
    void reload();

    DataModule& m_data;
    QString m_table;
    bool m_open = false;
    MeasurementTable::Grid m_grid{};
    int m_current = 0;
    bool m_editing = false;
    MeasurementTable::Row m_edit{};
    QStringList m_titles;
    std::array<std::array<QString, MeasurementTable::kPoints>, MeasurementTable::kRows> m_notes;
};
