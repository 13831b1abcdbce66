#include "station/pages/ChartSet.h"

#include "station/pages/PageError.h"
#include "station/pages/PageImage.h"

#include <QDir>
#include <QFile>

namespace {

// Two bars of their own colours, alike in all else.
PairChart::Look look(QColor first, QColor second, int transparency, int markPixels, double barWidth, bool bold,
                     bool rotated)
{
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
    : chart1({1033, 196}, 17, 10, 13), chart20({560, 102}, 8, 6, 11), chart2({990, 158}, 21, true),
      chart10({676, 99}, 16, false), chart11({676, 99}, 16, false), chart4({208, 193}, gaugeColour(0), 19),
      chart12({138, 138}, kGaugeBlue, 15), chart13({138, 138}, kGaugeBlue, 15),
      chart3({211, 188}, look(kSpring, kRed, 68, 19, 0.95, true, false)), chart5({329, 173}, groupedLook()),
      chart6({298, 175}, look(kOrange, kLightGreen, 68, 15, 0.9, false, true)),
      chart14({147, 119}, look(kOrange, kLightGreen, 68, 13, 0.9, false, true)),
      chart15({182, 81}, look(kSpring, kRed, 68, 15, 0.95, true, false)),
      chart17({147, 119}, look(kOrange, kLightGreen, 68, 13, 0.9, false, true)),
      chart18({182, 81}, look(kSpring, kRed, 68, 15, 0.95, true, false)), chart7({862, 164}, 8),
      chart8({354, 159}, QColor(243, 186, 231), QColor(183, 242, 211), false, false),
      chart9({401, 159}, QColor(255, 223, 191), QColor(155, 225, 176), false, false),
      chart16({278, 101}, QColor(255, 223, 191), QColor(155, 225, 176), false, true),
      chart19({278, 101}, QColor(255, 223, 191), QColor(155, 225, 176), true, true)
{
    const std::pair<PageChart*, const char*> names[] = {
        {&chart1, "Chart1"},   {&chart2, "Chart2"},   {&chart3, "Chart3"},   {&chart4, "Chart4"},
        {&chart5, "Chart5"},   {&chart6, "Chart6"},   {&chart7, "Chart7"},   {&chart8, "Chart8"},
        {&chart9, "Chart9"},   {&chart10, "Chart10"}, {&chart11, "Chart11"}, {&chart12, "Chart12"},
        {&chart13, "Chart13"}, {&chart14, "Chart14"}, {&chart15, "Chart15"}, {&chart16, "Chart16"},
        {&chart17, "Chart17"}, {&chart18, "Chart18"}, {&chart19, "Chart19"}, {&chart20, "Chart20"},
    };
    for (const auto& [chart, name] : names)
        chart->setName(QLatin1String(name));
}

QColor ChartSet::gaugeColour(double percent)
{
    if (percent <= 10)
        return QColor(125, 255, 158);
    if (percent <= 50)
        return QColor(227, 227, 17);
    return QColor(253, 150, 111);
}

void pasteChart(PageChart& chart, PageImage& page, const QString& scratchFile, int x, int y)
{
    // img/tmp/ holds links to the kept templates: the scratch file is always a new one.
    QFile::remove(scratchFile);
    if (!chart.render().save(scratchFile, "BMP"))
        throw PageError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(scratchFile)));
    page.pasteChart(scratchFile, chart.look(), x, y);
}
