#pragma once

#include <QColor>
#include <QWidget>

// A round lamp of one colour: the probe's contact indicator.
class RoundIndicator : public QWidget {
    Q_OBJECT

public:
    explicit RoundIndicator(QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour{255, 0, 0};
};
