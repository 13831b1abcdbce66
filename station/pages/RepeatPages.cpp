/*
 * Draws the two pages of a repeat test, which load the earlier results file beside the current
 * one. sec_lex walks the slex layout: drawSlexChart fills and pastes the chart a row names, and
 * kind 1 rows print the language text that pagerules::comparisonKey picks by comparing a point's
 * readings in both files. Snaznach prints the company row, the measurement charts and the products
 * of temp_d at or above the average weight. One offset r moves later rows down.
 */
#include "station/pages/RepeatPages.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/pages/PageError.h"
#include "station/pages/PageFrame.h"
#include "station/pages/PageRows.h"
#include "station/pages/PageRules.h"

#include <algorithm>

using pagerows::is;

namespace {

// Spaces between the two foot labels of the stress chart.
const QString kNineSpaces(9, QLatin1Char(' '));

QString percentText(double value) { return numtext::pageDecimal(value) + QLatin1Char('%'); }

bool flagSet(const IniDocument& results, const char* key)
{
    // Only a value of exactly 1 counts as set.
    return results::number(results, QStringLiteral("izm"), QLatin1String(key)) == 1;
}

} // namespace

namespace pagerules {

double smallestDeviation(const IniDocument& results, const QString& point)
{
    // A missing mean counts as 0.
    const double mean = results::number(results, QStringLiteral("osn"), QStringLiteral("sred"), 0);
    // Starting at 25 caps the result: readings that are all more than 25 above the mean still give
    // 25.
    double smallest = 25;
    for (int r = 1; r <= 5; ++r)
        smallest = std::min(smallest,
                            results.readInteger(QStringLiteral("izm"), point.trimmed() + QString::number(r), 1) - mean);
    return smallest;
}

QString comparisonKey(const IniDocument& earlier, const IniDocument& current, const QString& point, const QString& nval)
{
    // Example: nval "slex12" gives prefix "slex" and k 12.
    const QString prefix = nval.left(4);
    bool ok = false;
    const int k = nval.mid(4).trimmed().toInt(&ok);
    if (!ok)
        throw PageError(QStringLiteral("'%1' is not a valid integer value").arg(nval.mid(4).trimmed()));
    // Counted in 64 bits: the largest int of a layout row must not overflow.
    const qint64 number = smallestDeviation(earlier, point) > smallestDeviation(current, point) ? k : qint64(k) + 1;
    // With slex12, an earlier deviation larger than the current one keeps slex12; a smaller or
    // equal one gives slex13.
    QString key = prefix + QString::number(number);
    // The overrides test nval, not the computed key, and replace whatever the comparison gave.
    if (flagSet(current, "org1") && is(nval, "slex8"))
        key = QStringLiteral("slex66");
    if ((flagSet(current, "org2") || flagSet(current, "org3")) && is(nval, "slex24"))
        key = QStringLiteral("slex67");
    return key;
}

} // namespace pagerules

void RepeatPages::drawSlexChart(PageFrame& frame, const LayoutRow& row)
{
    // A trailing 1 in the source picks the earlier file, and any other ending picks the current
    // one.
    const bool earlier = row.source.trimmed().endsWith(QLatin1Char('1'));
    const IniDocument& f = earlier ? frame.earlier() : frame.current();
    if (is(row.source, "gr_vit1") || is(row.source, "gr_vit2")) {
        // Each chart family keeps an earlier and a current instance, so both can appear on one
        // page.
        TrackChart& chart = earlier ? m_charts.earlierVitamins : m_charts.currentVitamins;
        // Bar i-1 takes value v<i> and label n<i> of gr_vit, for 18 bars.
        for (int i = 1; i <= 18; ++i)
            chart.setBar(i - 1, results::number(f, QStringLiteral("gr_vit"), QStringLiteral("v%1").arg(i)),
                         results::text(f, QStringLiteral("gr_vit"), QStringLiteral("n%1").arg(i)));
        paste(chart, row);
    } else if (is(row.source, "gr_pz2") || is(row.source, "gr_pz1")) {
        GaugeChart& chart = earlier ? m_charts.earlierRiskGauge : m_charts.currentRiskGauge;
        const double p = results::number(f, QStringLiteral("ra"), QStringLiteral("pz"));
        chart.setValue(p, percentText(p));
        paste(chart, row);
    } else if (is(row.source, "gr_holest1") || is(row.source, "gr_holest2")) {
        PairChart& chart = earlier ? m_charts.earlierCholesterol : m_charts.currentCholesterol;
        chart.setBar(0, 0, results::number(f, QStringLiteral("Holest"), QStringLiteral("v1")),
                     frame.langText(QStringLiteral("lex68")));
        chart.setBar(0, 1, results::number(f, QStringLiteral("Holest"), QStringLiteral("v2")),
                     frame.langText(QStringLiteral("lex59")));
        paste(chart, row);
    } else if (is(row.source, "gr_onko1") || is(row.source, "gr_onko2")) {
        PairChart& chart = earlier ? m_charts.earlierCancerMarkers : m_charts.currentCancerMarkers;
        for (int i = 0; i < 2; ++i) {
            // The values are stored as fractions: 0.42 becomes a 42% bar.
            const double v = results::number(f, QStringLiteral("gr_onko"), QStringLiteral("st%1").arg(i + 1)) * 100;
            chart.setBar(0, i, v, percentText(v));
        }
        paste(chart, row);
    } else if (is(row.source, "gr_stres1") || is(row.source, "gr_stres2")) {
        BalanceChart& chart = earlier ? m_charts.earlierStress : m_charts.currentStress;
        chart.setValues(results::number(f, QStringLiteral("Gr_stres"), QStringLiteral("st1")),
                        results::number(f, QStringLiteral("Gr_stres"), QStringLiteral("st2")));
        chart.setFoot(frame.langText(QStringLiteral("lex63")) + kNineSpaces + frame.langText(QStringLiteral("lex64")));
        paste(chart, row);
    }
}

void RepeatPages::sec_lex()
{
    PageFrame frame(m_data, m_page, PageFrame::Files::WithEarlier);
    frame.loadTemplate(QStringLiteral("slex.bmp"));
    int count = 0;
    for (const LayoutRow& row : frame.layout(QStringLiteral("slex"), false)) {
        // Runs for every row; a row that names no chart passes through with nothing drawn.
        drawSlexChart(frame, row);
        if (row.kind == 1) {
            // row.variant carries the point code and row.key the nval. comparisonKey throws on a
            // key without a number, which ends the page before it is saved.
            const QString key = pagerules::comparisonKey(frame.earlier(), frame.current(), row.variant, row.key);
            // The slex offset stays 0, so items keep their template positions.
            frame.drawItem(row, frame.langText(key), 0, count);
        }
        if (row.kind == 0) {
            // Variant 1 takes the earlier results, and any other variant the current ones.
            const IniDocument& f = row.variant == QLatin1String("1") ? frame.earlier() : frame.current();
            frame.drawItem(row, frame.itemText(row, f, PageFrame::DanSource::Results), 0, count);
        }
    }
    frame.save(QStringLiteral("slex"));
}

void RepeatPages::Snaznach(int companyId)
{
    constexpr int kStep = 18;
    PageFrame frame(m_data, m_page, PageFrame::Files::WithEarlier);
    frame.loadTemplate(QStringLiteral("snazn.bmp"));
    frame.openCompanyRow(QStringLiteral("select * from komp2_str where id_komp=") + QString::number(companyId)
                         + QStringLiteral(" and lang=") + sql::text(m_data.lang));
    int r = 0;
    int count = 0;
    for (const LayoutRow& row : frame.layout(QStringLiteral("snazn"), true)) {
        if (is(row.source, "gr_izm1") || is(row.source, "gr_izm2")) {
            // Here gr_izm1 fills from the current file and gr_izm2 from the earlier one, the
            // reverse of the chart suffixes of slex.
            fillMeasure(m_charts.repeatMeasurements, is(row.source, "gr_izm1") ? frame.current() : frame.earlier());
            paste(m_charts.repeatMeasurements, row);
        }
        if (row.kind == 3) {
            frame.useRowFont(row);
            m_page.setBold(false);
            // Unlike productList, the threshold is the full average and rows at or above it are
            // kept; an empty temp_d gives no product lines.
            db::Result avg = frame.local(QStringLiteral("select avg(vall4) as sr1 from temp_d "));
            if (avg.next() && !avg.isNull(QStringLiteral("sr1"))) {
                db::Result list =
                    frame.local(QStringLiteral("select * \nfrom temp_d \n where  (vall4>=")
                                + numtext::pageDecimal(avg.toDouble(QStringLiteral("sr1"))) + QLatin1Char(')'));
                while (list.next()) {
                    m_page.growPage(kStep);
                    m_page.drawTextBlock(row.x, row.y + r, row.width, row.alignment,
                                         list.text(QStringLiteral("name_komp")));
                    r += kStep;
                }
            }
            // The parasite name follows the product lines in the same row.
            if (results::parasiteLine(frame.current())) {
                m_page.growPage(kStep);
                m_page.drawTextBlock(
                    row.x, row.y + r, row.width, row.alignment,
                    results::text(frame.current(), QStringLiteral("parazit"), QStringLiteral("n_paraz")));
                r += kStep;
            }
        }
        if (row.kind == 5)
            m_page.pastePicture(m_data.path(QStringLiteral("img/tmp/pech.bmp")), row.x, row.y + r);
        if (is(row.source, "tab1"))
            m_page.pastePicture(m_data.path(QStringLiteral("img/tmp/lex2tab2.bmp")), row.x, row.y + r);
        if (row.kind == 0) {
            // Variant 1 selects the current results here, while in sec_lex it selects the earlier
            // ones.
            const IniDocument& f = row.variant == QLatin1String("1") ? frame.current() : frame.earlier();
            frame.drawItem(row, frame.itemText(row, f, PageFrame::DanSource::CompanyRow, true), r, count);
        }
    }
    frame.closeCompanyRow();
    frame.save(QStringLiteral("snazn"));
}
