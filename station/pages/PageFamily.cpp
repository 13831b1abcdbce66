/*
 * Fills the charts and copies them onto the page: a chart is rendered, then pasted with its look,
 * and the measurement chart takes its values from a results file, one reading per row and point
 * code.
 */
#include "station/pages/PageFamily.h"

#include "station/data/PointCodes.h"
#include "station/pages/PageFrame.h"

void PageFamily::paste(PageChart& chart, const LayoutRow& row)
{
    // Rendered first: the look then describes the chart as drawn (its laid-out labels too).
    const QImage image = chart.render();
    m_page.pasteChart(image, chart.look(), row.x, row.y);
}

void PageFamily::fillMeasure(MeasureChart& chart, const IniDocument& results)
{
    chart.setMean(results::number(results, QStringLiteral("osn"), QStringLiteral("sred"), 7));
    for (int r = 1; r <= 5; ++r)
        for (int p = 0; p < points::codes().size(); ++p) {
            // The key is the point code, the row number and an underscore, so a code "K" on row 3
            // reads key "K3_"; a missing or non-numeric reading becomes 1, a missing mean 7.
            const QString key = points::codes()[p] + QString::number(r) + QLatin1Char('_');
            chart.setReading(r, p, results::number(results, QStringLiteral("izm"), key, 1));
        }
}
