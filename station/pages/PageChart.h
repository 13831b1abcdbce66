#pragma once

#include "station/pages/ChartLook.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QChart;
class QGraphicsScene;
class QAbstractSeries;
class QBarSet;
class QScatterSeries;
class QBarCategoryAxis;

// A chart of the result pages: a Qt chart at a fixed design size, rendered off screen on white.
// It keeps the values last written into it, so a page that sets only some values shows the
// others as an earlier page left them. Needs a QApplication.
class PageChart {
public:
    virtual ~PageChart();
    PageChart(const PageChart&) = delete;
    PageChart& operator=(const PageChart&) = delete;

    QSize size() const { return m_size; }
    QImage render();
    // The name the pages know the chart by (Chart1 ... Chart20), which its look carries.
    void setName(const QString& name) { m_name = name; }
    // What the chart shows as last rendered.
    ChartLook look() const;

protected:
    // A bar label ("mark") drawn over the chart after it is rendered.
    struct Mark {
        QPointF at; // bottom centre of the text
        QString text;
        QFont font;
        bool rotated = false;
    };
    // A text the chart draws in a box of its own (legend entries, foot line).
    struct Caption {
        QString text;
        QFont font;
        QRectF box;
        int flags = 0; // Qt alignment flags
    };

    explicit PageChart(QSize size);
    QChart* chart() const { return m_chart; }
    QPointF position(QPointF value, QAbstractSeries* series) const;
    virtual std::vector<Mark> marks() const { return {}; }
    virtual std::vector<Caption> captions() const { return {}; }
    virtual void drawExtras(QPainter&) const {}

    static QColor transparent(QColor colour, int percent);
    static QFont pixelFont(int pixels, bool bold);

private:
    QSize m_size;
    QString m_name;
    std::unique_ptr<QGraphicsScene> m_scene;
    QChart* m_chart;
};

// The measurement picture: the mean of the smoothed readings and the five smoothed readings of
// every point, as markers over the fourteen point codes.
class MeasureChart : public PageChart {
public:
    MeasureChart(QSize size, int meanMarker, int pointMarker, int labelPixels);
    void setMean(double mean);
    void setReading(int row, int point, double value); // row 1..5, point 0..13

private:
    void fitRange();
    std::vector<QScatterSeries*> m_series; // mean first, then rows 1..5
};

// Eighteen bars of 0..1 on white tracks, labelled along the top.
class TrackChart : public PageChart {
public:
    TrackChart(QSize size, int labelPixels, bool boldLabels);
    void setBar(int index, double value, const QString& label); // index 0..17

private:
    QBarSet* m_value;
    QBarSet* m_rest;
    QBarCategoryAxis* m_axis;
    QStringList m_labels;
};

// One bar on a 0..100 scale with its label above it.
class GaugeChart : public PageChart {
public:
    GaugeChart(QSize size, QColor colour, int markPixels);
    void setValue(double value, const QString& label);
    void setColour(QColor colour);
    QColor colour() const;
    QString label() const { return m_label; }

protected:
    std::vector<Mark> marks() const override;

private:
    QBarSet* m_value;
    QBarSet* m_rest;
    QString m_label;
    int m_markPixels;
};

// Bars with a colour of their own each and a label ("mark") on each; one or two series.
class PairChart : public PageChart {
public:
    // The look of one bar, or of one series when grouped.
    struct Bars {
        QColor colour;
        int transparency = 0; // percent
        int markPixels = 15;
    };
    struct Look {
        std::vector<Bars> bars; // one per bar, or one per series when grouped
        double barWidth = 0.9;  // share of a category
        bool bold = false;
        bool rotated = false;
        bool grouped = false; // two series of two bars side by side
    };
    PairChart(QSize size, const Look& look);
    void setBar(int series, int index, double value, const QString& label);
    double value(int series, int index) const;
    QString label(int series, int index) const;

protected:
    std::vector<Mark> marks() const override;

private:
    Look m_look;
    std::vector<QBarSet*> m_sets;
    QString m_labels[2][2];
    QAbstractSeries* m_series;
};

// Horizontal bars listed top down, their labels at the left.
class GroupChart : public PageChart {
public:
    GroupChart(QSize size, int count);
    void setBar(int index, double value, const QString& label);

protected:
    std::vector<Caption> captions() const override;
    void drawExtras(QPainter& painter) const override;

private:
    static QFont legendFont();
    QRectF legendCell(int index) const;
    // As wide as the longest label, which the legend shows whole.
    int legendWidth() const;
    void placePlot();
    QBarSet* m_set;
    QStringList m_labels;
};

// The two balance bars ("Женский тип", "Мужской тип") with their legend of plain texts, without
// colour symbols, and a foot line.
class BalanceChart : public PageChart {
public:
    BalanceChart(QSize size, QColor first, QColor second, bool legendOnTop, bool showMarks);
    void setValues(double first, double second);
    void setFoot(const QString& foot) { m_foot = foot; }

protected:
    std::vector<Mark> marks() const override;
    std::vector<Caption> captions() const override;

private:
    static QFont legendFont();
    QBarSet* m_sets[2];
    QAbstractSeries* m_series;
    QString m_foot;
    bool m_legendOnTop;
    bool m_showMarks;
};
