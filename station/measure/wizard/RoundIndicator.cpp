/*
 * Paints a circle filled with the colour last set, redrawn on each setColour.
 */
#include "station/measure/wizard/RoundIndicator.h"

#include <QPainter>

RoundIndicator::RoundIndicator(QWidget* parent) : QWidget(parent) {}

void RoundIndicator::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void RoundIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_colour);
    // Two pixels less than the smaller side keep the black outline inside the widget, centred.
    const int side = qMin(width(), height()) - 2;
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}
