#pragma once

#include "station/pages/PageChart.h"

#include <QString>

class PageImage;

// The twenty chart components the page generators fill. They belong to whoever draws the pages
// for the whole session, so values one page sets are still there on the next page and run.
class ChartSet {
public:
    ChartSet();

    // Measurement pictures of lex1 and snazn.
    MeasureChart chart1;
    MeasureChart chart20;
    // Vitamin tracks of lex1 and slex.
    TrackChart chart2;
    TrackChart chart10;
    TrackChart chart11;
    // Risk gauges of lex1 and slex.
    GaugeChart chart4;
    GaugeChart chart12;
    GaugeChart chart13;
    // Bar pairs with marks.
    PairChart chart3;
    PairChart chart5;
    PairChart chart6;
    PairChart chart14;
    PairChart chart15;
    PairChart chart17;
    PairChart chart18;
    // Disease groups.
    GroupChart chart7;
    // Balance of the two types.
    BalanceChart chart8;
    BalanceChart chart9;
    BalanceChart chart16;
    BalanceChart chart19;

    // Colour of the risk gauge bar for a load in percent.
    static QColor gaugeColour(double percent);
};

// PasteChart: the chart rendered at its design size, saved as the scratch bitmap
// img/tmp/gr1.bmp, read back and copied 1:1 onto the page at (x, y).
void pasteChart(PageChart& chart, PageImage& page, const QString& scratchFile, int x, int y);
