/*
 * Pans a scroll area by dragging its content widget with the left button. The constructor shows an
 * open hand on the widget and installs this object as its event filter. This object is parented to
 * the area, so it is destroyed with it. A press records the screen position and both scroll-bar
 * values, each move shifts the bars by the distance travelled, and a release ends the drag. Events
 * it handles are consumed; all others pass on unchanged.
 */
#include "station/report/ui/DragToPan.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

DragToPan::DragToPan(QAbstractScrollArea& area, QWidget& content) : QObject(&area), m_area(area), m_content(content)
{
    m_content.setCursor(Qt::OpenHandCursor);
    m_content.installEventFilter(this);
}

bool DragToPan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_content)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = true;
        m_grabbed = mouse->globalPosition().toPoint();
        m_scrollAtGrab = QPoint(m_area.horizontalScrollBar()->value(), m_area.verticalScrollBar()->value());
        m_content.setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        // Screen positions are used because the content moves under the cursor as the bars change.
        // Example: grab at y 500 with the bar at 200, then move to y 440; moved.y is -60, so the
        // bar goes to 260 and the content follows the hand upward.
        const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_grabbed;
        m_area.horizontalScrollBar()->setValue(m_scrollAtGrab.x() - moved.x());
        m_area.verticalScrollBar()->setValue(m_scrollAtGrab.y() - moved.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A release of another button, or one with no press seen here, is passed on.
        if (!m_dragging || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        m_content.setCursor(Qt::OpenHandCursor);
        return true;
    default: return false;
    }
}
