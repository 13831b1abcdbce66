#pragma once

#include <QList>
#include <QStringList>
#include <QTextStream>

// Rows of text in aligned columns under a title row, as a terminal shows them: each column as
// wide as its widest cell, two spaces between, the last column not padded. Line breaks and tabs
// in a cell show as spaces, so one record stays one line.
class TextTable {
public:
    explicit TextTable(QStringList titles) : m_rows{std::move(titles)} {}
    void addRow(const QStringList& cells);
    void print(QTextStream& out) const;

private:
    QList<QStringList> m_rows;
};
