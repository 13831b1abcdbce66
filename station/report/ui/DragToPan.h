#pragma once

#include <QObject>
#include <QPoint>

class QAbstractScrollArea;

// Dragging with the left button moves the scroll area's content, as document viewers do: at
// 100 % a page is larger than the view, and the hand is quicker than two scroll bars.
class DragToPan : public QObject {
public:
    // Pans the area when its content widget (or viewport) is dragged.
    explicit DragToPan(QAbstractScrollArea& area, QWidget& content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea& m_area;
    QWidget& m_content;
    bool m_dragging = false;
    QPoint m_grabbed;      // where the drag began, on the screen
    QPoint m_scrollAtGrab; // the scroll bars' values then
};
