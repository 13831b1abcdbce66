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

void ProbeTraceView::setTrace(const QList<QPointF>& points, qint64 spanMs)
{
    m_points = points;
    m_spanMs = std::max<qint64>(spanMs, 1);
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
    double top = kMinTop;
    for (const QPointF& p : m_points)
        top = std::max(top, p.y());
    const double end = m_points.last().x();
    QPolygonF line;
    for (const QPointF& p : m_points) {
        const double x = area.right() - (end - p.x()) / double(m_spanMs) * area.width();
        const double y = area.bottom() - p.y() / top * (area.height() - 4) - 2;
        line << QPointF(std::max(x, area.left()), y);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().text().color(), 1.5));
    painter.drawPolyline(line);
}
