#pragma once

#include "common/DbConnection.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The test history of the selected patient (`dan`), read-only. Its statement is set by the
// register; the rows are read a page at a time as the list scrolls, so a patient with a long
// history opens at once. The columns are those of the history list: number, date, complaints,
// company, kind, the four organ answers, the 70 readings (hidden in the list) and the note.
class HistoryTable : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kReadingsFirst = 9;
    static constexpr int kReadingsCount = 70;
    static constexpr int kPrimColumn = kReadingsFirst + kReadingsCount;
    static constexpr int kColumnCount = kPrimColumn + 1;

    // The statements of the history: every test of the patient, or only the operator's own.
    static QString statementFor(int patientId);
    static QString statementFor(int operatorId, int patientId);
    // The field shown in a column of the list.
    static QString field(int column);

    explicit HistoryTable(db::Connection& local, QObject* parent = nullptr);

    void setStatement(const QString& sql) { m_statement = sql; }
    const QString& statement() const { return m_statement; }
    void open();
    void close();
    bool isOpen() const { return m_open; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // The current test, for opening its stored result and for a repeat test.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool atRow() const { return m_current >= 0 && m_current < rowCount(); }
    // A field of a row by its name (any column of `dan`), decoded from UTF-8.
    QString text(int row, const QString& name) const;
    int number(int row, const QString& name) const;
    QString currentText(const QString& name) const { return atRow() ? text(m_current, name) : QString(); }
    // The 70 readings of a row, in the history's column order.
    std::vector<int> readings(int row) const;

    std::function<void(const QString&)> onError;

private:
    static constexpr int kPageSize = 100;

    void readPage();
    int columnOf(const QString& name) const;

    db::Connection& m_local;
    QString m_statement;
    bool m_open = false;
    bool m_atEnd = true;
    QStringList m_columns;
    std::vector<std::vector<std::optional<QByteArray>>> m_rows;
    int m_current = -1;
    QStringList m_titles;
};
