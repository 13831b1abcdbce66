/*
 * Builds the session's twenty charts with their sizes and looks, then names each one "Chart1" to
 * "Chart20" by its place in a fixed table. The helpers give pair charts their two-bar looks, and
 * gaugeColour picks a risk gauge's colour from a percentage in three bands.
 */
#include "station/pages/ChartSet.h"

namespace {

// Two bars of their own colours, alike in all else.
PairChart::Look look(QColor first, QColor second, int transparency, int markPixels, double barWidth, bool bold,
                     bool rotated)
{
    // Both bars share transparency and mark size; only the colours differ.
    PairChart::Look l;
    l.bars = {{first, transparency, markPixels}, {second, transparency, markPixels}};
    l.barWidth = barWidth;
    l.bold = bold;
    l.rotated = rotated;
    return l;
}

// Two series side by side, the second in the colour a chart gives its second series.
PairChart::Look groupedLook()
{
    PairChart::Look l;
    // Unlike look(), the two bars differ in transparency and mark size, and the series are
    // grouped.
    l.bars = {{QColor(0, 255, 64), 68, 16}, {QColor(0, 112, 192), 77, 15}};
    l.barWidth = 0.85;
    l.rotated = true;
    l.grouped = true;
    return l;
}

const QColor kOrange(255, 128, 64);
const QColor kLightGreen(128, 255, 128);
const QColor kSpring(0, 255, 128);
const QColor kRed(255, 0, 0);
const QColor kGaugeBlue(138, 194, 227);

} // namespace

ChartSet::ChartSet()
    : measurements({1033, 196}, 17, 10, 13), repeatMeasurements({560, 102}, 8, 6, 11), vitamins({990, 158}, 21, true),
      earlierVitamins({676, 99}, 12, false), currentVitamins({676, 99}, 12, false),
      riskGauge({208, 193}, gaugeColour(0), 19), earlierRiskGauge({138, 138}, kGaugeBlue, 15),
      currentRiskGauge({138, 138}, kGaugeBlue, 15),
      cancerMarkers({211, 188}, look(kSpring, kRed, 68, 19, 0.95, true, false)),
      wcComparison({329, 173}, groupedLook()),
      cholesterol({298, 175}, look(kOrange, kLightGreen, 68, 15, 0.9, false, true)),
      earlierCholesterol({147, 119}, look(kOrange, kLightGreen, 68, 13, 0.9, false, true)),
      earlierCancerMarkers({182, 81}, look(kSpring, kRed, 68, 15, 0.95, true, false)),
      currentCholesterol({147, 119}, look(kOrange, kLightGreen, 68, 13, 0.9, false, true)),
      currentCancerMarkers({182, 81}, look(kSpring, kRed, 68, 15, 0.95, true, false)), diseaseGroups({862, 164}, 8),
      emotions({354, 159}, QColor(243, 186, 231), QColor(183, 242, 211), false, false),
      stress({401, 159}, QColor(255, 223, 191), QColor(155, 225, 176), false, false),
      earlierStress({278, 101}, QColor(255, 223, 191), QColor(155, 225, 176), false, true),
      currentStress({278, 101}, QColor(255, 223, 191), QColor(155, 225, 176), true, true)
{
    // The names follow this table, not member order: repeatMeasurements, built second, is
    // "Chart20".
    const std::pair<PageChart*, const char*> names[] = {
        {&measurements, "Chart1"},
        {&vitamins, "Chart2"},
        {&cancerMarkers, "Chart3"},
        {&riskGauge, "Chart4"},
        {&wcComparison, "Chart5"},
        {&cholesterol, "Chart6"},
        {&diseaseGroups, "Chart7"},
        {&emotions, "Chart8"},
        {&stress, "Chart9"},
        {&earlierVitamins, "Chart10"},
        {&currentVitamins, "Chart11"},
        {&earlierRiskGauge, "Chart12"},
        {&currentRiskGauge, "Chart13"},
        {&earlierCholesterol, "Chart14"},
        {&earlierCancerMarkers, "Chart15"},
        {&earlierStress, "Chart16"},
        {&currentCholesterol, "Chart17"},
        {&currentCancerMarkers, "Chart18"},
        {&currentStress, "Chart19"},
        {&repeatMeasurements, "Chart20"},
    };
    for (const auto& [chart, name] : names)
        chart->setName(QLatin1String(name));
}

QColor ChartSet::gaugeColour(double percent)
{
    // Bands close at the top: 10 takes the first colour, 30 or 50 the second, 50.5 the third.
    if (percent <= 10)
        return QColor(125, 255, 158);
    if (percent <= 50)
        return QColor(227, 227, 17);
    return QColor(253, 150, 111);
}
