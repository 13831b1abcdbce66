#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// A chart as it was pasted onto a page, read back from the chart itself: its series with their
// colours, widths and values, the labels of its visible axes and the texts it draws over the
// bars (marks, legend entries, foot line). Tests hold it against the chart's design.
struct ChartLook {
    // One bar set, or one point series.
    struct Series {
        QColor colour;        // opaque; the see-through share is in transparency
        int transparency = 0; // percent
        double barWidth = 0;  // share of a category the bar series takes; 0 for points
        QString marker;       // point series: "square", "triangle" or "circle"
        int markerSize = 0;
        std::vector<double> values;
    };
    struct Axis {
        QStringList labels; // as the reader sees them; empty for a value axis
        int pixels = 0;
        bool bold = false;
    };
    struct Text {
        QString text;
        int pixels = 0;
        bool bold = false;
        bool rotated = false;
    };

    QString name;
    QSize size;
    std::vector<Series> series;
    std::vector<Axis> axes; // visible axes only
    std::vector<Text> texts;
    bool symbolLegend = false;   // the chart library's legend, a coloured symbol beside each entry
    QStringList shortenedLabels; // axis labels the chart library cut to fit ("B…"), as drawn
};
