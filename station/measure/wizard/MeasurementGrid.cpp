/*
 * Presents MeasurementModel's readings as a table whose current row always follows the model's
 * cursor. Moves to another row, by mouse or by keyboard, go through the model's setCurrentRow, and
 * a refusal leaves the cell where it was. When the model moves its own row, the view follows and
 * keeps its column. A delegate draws each cell with the grid's cellText, frames the cell the next
 * reading goes to, and sends Enter from an open editor to the page's key hook. columnEntered fires
 * when the user changes column, but not when selectColumn is called.
 */
#include "station/measure/wizard/MeasurementGrid.h"

#include "station/measure/readings/MeasurementModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace {
// Cells take whole numbers (an empty cell counts as 0). Enter in an editor writes the value into
// the row's edit and then reaches the grid's key handler, as a key pressed on the grid itself
// would; a number still being typed (a lone "-") is not taken: the editor stays open.
class ReadingDelegate : public QStyledItemDelegate {
public:
    // The grid is the delegate's QObject parent, so Qt deletes the delegate together with the
    // grid.
    ReadingDelegate(MeasurementGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        // The whole pattern is optional, so an empty editor is acceptable. "12" and "-7" are
        // acceptable, while a lone "-" is only intermediate. Nine digits at most keep any value
        // inside the range of int.
        editor->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(-?\\d{1,9})?")), editor));
        return editor;
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The text comes from cellText and not from the model, so the second line with the station
        // value can be shown.
        option->text = m_grid.cellText(index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index != m_grid.nextCell())
            return;
        painter->save();
        painter->setPen(QPen(QColor(230, 110, 0), 3));
        // The 3-pixel pen is centred on a rectangle inset by 1.5 on each side, so the stroke stays
        // inside the cell.
        painter->drawRect(QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5));
        painter->restore();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (MeasurementGrid::isEnter(key)) {
                // Enter on a number still being typed is swallowed, so the editor stays open and
                // nothing is written.
                if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->hasAcceptableInput())
                    return true;
                // The value is committed before the editor closes, and only then does the hook see
                // Enter, as it would for a key pressed on the grid.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (m_grid.keyDown)
                    m_grid.keyDown(key);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    MeasurementGrid& m_grid;
};
} // namespace

MeasurementGrid::MeasurementGrid(MeasurementModel& model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setObjectName(QStringLiteral("GLIzm"));
    setModel(&model);
    setItemDelegate(new ReadingDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any printable key starts editing the current cell, so the operator can type a reading
    // without double-clicking.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setShowGrid(true);
    verticalHeader()->hide();
    // The header's default height is saved, so turning station values off restores it exactly.
    m_rowHeight = verticalHeader()->defaultSectionSize();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // When the model moves its cursor, the view follows it.
    connect(&model, &MeasurementModel::currentRowChanged, this, &MeasurementGrid::followDatasetRow);
}

// With no current cell the column is -1, which becomes 0, the row-number column.
int MeasurementGrid::selectedColumn() const { return std::max(currentIndex().column(), 0); }

void MeasurementGrid::selectColumn(int column)
{
    // The flag keeps currentChanged from firing columnEntered for a column chosen by code.
    m_selecting = true;
    // The row is the model's current row and not the view's, so selecting a column never asks the
    // model to change rows.
    setCurrentIndex(m_model.index(m_model.currentRow(), column));
    m_selecting = false;
}

void MeasurementGrid::setNextCellShown(bool shown)
{
    m_nextCellShown = shown;
    viewport()->update();
}

QModelIndex MeasurementGrid::nextCell() const
{
    const QModelIndex current = currentIndex();
    // Column 0 holds the row number and is never framed; with the frame hidden, the result is
    // invalid.
    return m_nextCellShown && current.column() >= 1 ? current : QModelIndex();
}

void MeasurementGrid::setStationValues(bool shown)
{
    m_stationValues = shown;
    // Rows are made tall enough for two lines plus 6 pixels, and never lower than before. With a
    // line spacing of 16, the height is the larger of m_rowHeight and 38.
    verticalHeader()->setDefaultSectionSize(shown ? std::max(m_rowHeight, 2 * fontMetrics().lineSpacing() + 6)
                                                  : m_rowHeight);
    viewport()->update();
}

QString MeasurementGrid::cellText(const QModelIndex& index) const
{
    const QString text = m_model.data(index).toString();
    const double raw = m_model.value(index.row(), index.column());
    // Station values are off, column 0, or a raw reading of 0: the cell shows only the model's
    // text.
    if (!m_stationValues || index.column() < 1 || raw == 0)
        return text;
    // The mean is taken from the stored readings each time a cell is drawn, so the shown
    // conversions follow every new reading.
    const double station = MeasurementTable::stationValue(raw, MeasurementTable::measuredMean(m_model.stored()));
    return text + QLatin1Char('\n') + QString::number(station, 'f', 1);
}

void MeasurementGrid::followDatasetRow(int row)
{
    // The row is compared first so the view does not set an index it already has; the column the
    // operator was on is kept.
    if (currentIndex().row() != row)
        setCurrentIndex(m_model.index(row, selectedColumn()));
}

void MeasurementGrid::keyPressEvent(QKeyEvent* event)
{
    // The page's hook sees every key before the view's own handling.
    if (keyDown)
        keyDown(event->key());
    // Enter is consumed here, so the view neither moves nor opens an editor on it; the hook
    // decides what Enter does.
    if (isEnter(event->key())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void MeasurementGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    // A click on another row first asks the model; if the model refuses, the click is dropped and
    // the current cell stays.
    if (target.isValid() && target.row() != m_model.currentRow() && !m_model.setCurrentRow(target.row())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

QModelIndex MeasurementGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    // If the model refuses a keyboard move to another row, the cursor stays on the current index.
    if (target.isValid() && target.row() != m_model.currentRow() && !m_model.setCurrentRow(target.row()))
        return currentIndex();
    return target;
}

void MeasurementGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only a change of column that did not come from selectColumn reaches the page.
    if (current.column() != previous.column() && !m_selecting && columnEntered)
        columnEntered();
}
