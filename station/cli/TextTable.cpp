/*
 * Keeps the rows of a table, title row first, and prints them with every column but the last
 * padded to its widest cell plus two spaces. Cells are cleaned when added, and widths are measured
 * only when printing.
 */
#include "station/cli/TextTable.h"

#include <QRegularExpression>

void TextTable::addRow(const QStringList& cells)
{
    static const QRegularExpression kBreaks(QStringLiteral("[\\r\\n\\t]+"));
    QStringList shown;
    for (const QString& cell : cells)
        shown << QString(cell).replace(kBreaks, QStringLiteral(" "));
    m_rows << shown;
}

void TextTable::print(QTextStream& out) const
{
    // The constructor always stores the title row, so first() has a row, and widths gets one entry
    // per title column.
    QList<qsizetype> widths(m_rows.first().size(), 0);
    for (const QStringList& row : m_rows)
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    for (const QStringList& row : m_rows) {
        QString line;
        for (qsizetype column = 0; column < row.size(); ++column)
            line += column + 1 < row.size() ? row[column].leftJustified(widths[column] + 2) : row[column];
        out << line << "\n";
    }
}
