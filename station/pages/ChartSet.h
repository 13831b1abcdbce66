#pragma once

#include "station/pages/PageChart.h"

#include <QString>

// The twenty chart components the page generators fill. They belong to whoever draws the pages
// for the whole session, so values one page sets are still there on the next page and run.
class ChartSet {
public:
    ChartSet();

    // Measurement pictures of lex1 and snazn.
    MeasureChart measurements;
    MeasureChart repeatMeasurements;
    // Vitamin tracks of lex1 and slex.
    TrackChart vitamins;
    TrackChart earlierVitamins;
    TrackChart currentVitamins;
    // Risk gauges of lex1 and slex.
    GaugeChart riskGauge;
    GaugeChart earlierRiskGauge;
    GaugeChart currentRiskGauge;
    // Bar pairs with marks.
    PairChart cancerMarkers;
    PairChart wcComparison;
    PairChart cholesterol;
    PairChart earlierCholesterol;
    PairChart earlierCancerMarkers;
    PairChart currentCholesterol;
    PairChart currentCancerMarkers;
    // Disease groups.
    GroupChart diseaseGroups;
    // Balance of the two types.
    BalanceChart emotions;
    BalanceChart stress;
    BalanceChart earlierStress;
    BalanceChart currentStress;

    // Colour of the risk gauge bar for a load in percent.
    static QColor gaugeColour(double percent);
};
