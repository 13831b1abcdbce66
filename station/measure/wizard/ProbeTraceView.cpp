/*
 * Draws the probe trace as a step line: setTrace stores the points, span and current time and
 * schedules a repaint, and paintEvent maps each point's age within the span to x and its value to
 * y.
 */
#include "station/measure/wizard/ProbeTraceView.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>

namespace {
// The probe's values reach about 1000 at the top of the station's scale.
constexpr double kMinTop = 1000;
} // namespace

ProbeTraceView::ProbeTraceView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(160, 60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProbeTraceView::setTrace(const QList<QPointF>& points, qint64 spanMs, qint64 nowMs)
{
    m_points = points;
    // A span of at least 1 keeps the x division in paintEvent off zero.
    m_spanMs = std::max<qint64>(spanMs, 1);
    m_nowMs = nowMs;
    update();
}

void ProbeTraceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(area, palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(area);
    if (m_points.isEmpty())
        return;
    // The scale top is at least 1000 and rises to the largest value, so a point of 1500 puts 1500
    // at the top.
    double top = kMinTop;
    for (const QPointF& p : m_points)
        top = std::max(top, p.y());
    // The value holds from its packet until the next one, and the last one until now.
    QPolygonF line;
    auto at = [&](double ms, double value) {
        // With span 10000 and now 20000, a point at 15000 lands mid-width; older points clamp to
        // the left edge.
        const double x = area.right() - (double(m_nowMs) - ms) / double(m_spanMs) * area.width();
        line << QPointF(std::clamp(x, area.left(), area.right()),
                        area.bottom() - value / top * (area.height() - 4) - 2);
    };
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        if (i > 0)
            at(m_points[i].x(), m_points[i - 1].y());
        at(m_points[i].x(), m_points[i].y());
    }
    at(double(m_nowMs), m_points.last().y());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().text().color(), 1.5));
    painter.drawPolyline(line);
}
