#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>

// A small line chart of the probe's recent values: the time axis ends now and reaches back the
// trace's length; 0 is the bottom, and the top grows with the values.
class ProbeTraceView : public QWidget {
    Q_OBJECT

public:
    explicit ProbeTraceView(QWidget* parent = nullptr);

    // (milliseconds, value) points, oldest first; the chart shows the spanMs up to nowMs.
    void setTrace(const QList<QPointF>& points, qint64 spanMs, qint64 nowMs);
    const QList<QPointF>& trace() const { return m_points; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPointF> m_points;
    qint64 m_spanMs = 1;
    qint64 m_nowMs = 0;
};
