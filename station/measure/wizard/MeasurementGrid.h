#pragma once

#include <QTableView>
#include <functional>

class MeasurementModel;

// The measurement grid over the readings of MeasurementModel. Its current row is the dataset's cursor:
// a move to another row, by key or mouse, first asks the dataset, whose value limit may
// refuse it. The key handler runs before the grid's own handling of a key, also for Enter
// pressed inside a cell's editor.
class MeasurementGrid : public QTableView {
    Q_OBJECT

public:
    explicit MeasurementGrid(MeasurementModel& model, QWidget* parent = nullptr);

    // 0 for the row number, 1 to 14 for the points.
    int selectedColumn() const;
    // Selects a column of the current row; the caller refreshes what depends on it.
    void selectColumn(int column);

    // The cell the next reading goes to is framed while the walk has one.
    void setNextCellShown(bool shown);
    // The framed cell; invalid when none is.
    QModelIndex nextCell() const;

    // In USB mode a raw reading can be shown with what the conversion would make of it, against
    // the mean of the readings measured so far, on a second line; the stored values do not change.
    void setStationValues(bool shown);
    // The text a cell shows.
    QString cellText(const QModelIndex& index) const;

    // What the page does on a key and on entering another column.
    std::function<void(int key)> keyDown;
    std::function<void()> columnEntered;

    static bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDatasetRow(int row);

    MeasurementModel& m_model;
    bool m_selecting = false;
    bool m_nextCellShown = true;
    bool m_stationValues = false;
    int m_rowHeight = 0;
};
