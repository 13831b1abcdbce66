/*
 * Draws the overview pages lex1 and lex2 from the current results document and temp_d, in that
 * order. The page is cleared and the files are reloaded between the two pages. For each layout
 * row, the chart helpers check its source against the chart names; a matching chart is filled from
 * sections of the results and pasted at the row. Kind 0 rows draw text items. On lex2, the
 * diagnosis table grows the page, and its running offset s moves every later row down by the
 * table's height.
 */
#include "station/pages/OverviewPages.h"

#include "common/NumberText.h"
#include "station/data/DataModule.h"
#include "station/data/PointCodes.h"
#include "station/pages/PageFrame.h"
#include "station/pages/PageRows.h"

using pagerows::is;

namespace {

// Separates the two foot words of the emotion and stress charts.
const QString kNineSpaces(9, QLatin1Char(' '));

QString percentText(double value) { return numtext::pageDecimal(value) + QLatin1Char('%'); }

} // namespace

void OverviewPages::drawLex1Chart(PageFrame& frame, const LayoutRow& row)
{
    // c is the current results document; results::number and results::text read a value by section
    // and key from it.
    const IniDocument& c = frame.current();
    if (is(row.source, "gr_izm")) {
        fillMeasure(m_charts.measurements, c);
        paste(m_charts.measurements, row);
    } else if (is(row.source, "gr_vit")) {
        for (int i = 1; i <= 18; ++i)
            m_charts.vitamins.setBar(i - 1, results::number(c, QStringLiteral("gr_vit"), QStringLiteral("v%1").arg(i)),
                                     results::text(c, QStringLiteral("gr_vit"), QStringLiteral("n%1").arg(i)));
        paste(m_charts.vitamins, row);
    } else if (is(row.source, "gr_pz")) {
        // The gauge clamps the value to 0..100 for the bar, while the label shows the unclamped
        // value. Its colour is chosen from the same value by gaugeColour.
        const double p = results::number(c, QStringLiteral("ra"), QStringLiteral("pz"));
        m_charts.riskGauge.setValue(p, percentText(p));
        m_charts.riskGauge.setColour(ChartSet::gaugeColour(p));
        paste(m_charts.riskGauge, row);
    } else if (is(row.source, "gr_onko")) {
        for (int i = 0; i < 2; ++i) {
            // st1 and st2 are scaled by 100 and drawn as two bars of series 0, each labelled with
            // its own percentage.
            const double v = results::number(c, QStringLiteral("gr_onko"), QStringLiteral("st%1").arg(i + 1)) * 100;
            m_charts.cancerMarkers.setBar(0, i, v, percentText(v));
        }
        paste(m_charts.cancerMarkers, row);
    } else if (is(row.source, "gr_wc")) {
        for (int i = 0; i < 2; ++i) {
            // Series 0 takes the st keys with the lex59 text, and series 1 takes the v keys with
            // the lex68 text, once per category.
            m_charts.wcComparison.setBar(0, i,
                                         results::number(c, QStringLiteral("gr_wc"), QStringLiteral("st%1").arg(i + 1)),
                                         frame.langText(QStringLiteral("lex59")));
            m_charts.wcComparison.setBar(1, i,
                                         results::number(c, QStringLiteral("gr_wc"), QStringLiteral("v%1").arg(i + 1)),
                                         frame.langText(QStringLiteral("lex68")));
        }
        paste(m_charts.wcComparison, row);
    } else if (is(row.source, "gr_holest")) {
        // Both bars go to series 0; v1 is labelled with lex68 and v2 with lex59.
        m_charts.cholesterol.setBar(0, 0, results::number(c, QStringLiteral("Holest"), QStringLiteral("v1")),
                                    frame.langText(QStringLiteral("lex68")));
        m_charts.cholesterol.setBar(0, 1, results::number(c, QStringLiteral("Holest"), QStringLiteral("v2")),
                                    frame.langText(QStringLiteral("lex59")));
        paste(m_charts.cholesterol, row);
    }
}

void OverviewPages::drawLex1(PageFrame& frame)
{
    frame.loadTemplate(QStringLiteral("lex1.bmp"));
    for (const LayoutRow& row : frame.layout(QStringLiteral("lex1"), false)) {
        // Called for every row; rows whose source names no chart fall through it without effect.
        drawLex1Chart(frame, row);
        if (row.kind == 0) {
            frame.useRowFont(row);
            // lex1 keeps no running offset, so text items sit exactly at their layout positions.
            m_page.drawTextBlock(row.x, row.y, 0, 0, frame.itemText(row, PageFrame::DanSource::Results));
        }
    }
    frame.save(QStringLiteral("lex1"));
}

void OverviewPages::drawLex2Chart(PageFrame& frame, const LayoutRow& row)
{
    const IniDocument& c = frame.current();
    if (is(row.source, "gr_bol")) {
        for (int i = 1; i <= 8; ++i)
            m_charts.diseaseGroups.setBar(i - 1,
                                          results::number(c, QStringLiteral("Gr_bol"), QStringLiteral("v%1").arg(i)),
                                          results::text(c, QStringLiteral("Gr_bol"), QStringLiteral("n%1").arg(i)));
        paste(m_charts.diseaseGroups, row);
    } else if (is(row.source, "gr_emoc")) {
        m_charts.emotions.setValues(results::number(c, QStringLiteral("gr_emoc"), QStringLiteral("st1")),
                                    results::number(c, QStringLiteral("gr_emoc"), QStringLiteral("st2")));
        // The foot line holds the two texts, separated by nine spaces.
        m_charts.emotions.setFoot(frame.langText(QStringLiteral("d41")) + kNineSpaces
                                  + frame.langText(QStringLiteral("d42")));
        paste(m_charts.emotions, row);
    } else if (is(row.source, "gr_stres")) {
        m_charts.stress.setValues(results::number(c, QStringLiteral("Gr_stres"), QStringLiteral("st1")),
                                  results::number(c, QStringLiteral("Gr_stres"), QStringLiteral("st2")));
        m_charts.stress.setFoot(frame.langText(QStringLiteral("lex63")) + kNineSpaces
                                + frame.langText(QStringLiteral("lex64")));
        paste(m_charts.stress, row);
    }
}

void OverviewPages::drawLex2Table(PageFrame& frame, const LayoutRow& row, int& s)
{
    // Each table line, whether a group header or a diagnosis, takes 30 pixels.
    constexpr int kPitch = 30;
    frame.useRowFont(row);
    // Ordering by ngrup keeps each group's rows together, so a header is drawn each time name_gr
    // changes.
    db::Result table = frame.local(QStringLiteral("select * from temp_d order by ngrup"));
    QString previousGroup;
    while (table.next()) {
        const QString group = table.text(QStringLiteral("name_gr"));
        // previousGroup starts empty, so the first row gets a header unless its name_gr is itself
        // empty.
        if (group != previousGroup) {
            m_page.growPage(kPitch);
            m_page.setBold(true);
            // The header shows the number and group name at x+90 and the group's emotion at
            // x+1210, in bold.
            m_page.drawTextBlock(row.x + 90, row.y + s, 0, 0,
                                 table.text(QStringLiteral("ngrup")) + QLatin1Char('-') + group);
            m_page.drawTextBlock(row.x + 1210, row.y + s, 0, 0, table.text(QStringLiteral("name_emoc")));
            m_page.dottedRule(row.y + s + kPitch);
            s += kPitch;
        }
        m_page.growPage(kPitch);
        // Bold is switched off for each diagnosis row, after a header may have switched it on.
        m_page.setBold(false);
        // vall4 is multiplied by 100 and rounded, then shown with a percent sign in the first
        // column.
        const double weight = numtext::roundHalfEven(table.toDouble(QStringLiteral("vall4")) * 100, 1);
        m_page.drawTextBlock(row.x, row.y + s, 0, 0, percentText(weight));
        m_page.drawTextBlock(row.x + 90, row.y + s, 0, 0, table.text(QStringLiteral("nam1")));
        m_page.drawTextBlock(row.x + 1210, row.y + s, 0, 0, table.text(QStringLiteral("name_em")));
        m_page.dottedRule(row.y + s + kPitch);
        s += kPitch;
        previousGroup = group;
    }
}

void OverviewPages::drawLex2(PageFrame& frame)
{
    frame.loadTemplate(QStringLiteral("lex2.bmp"));
    // s is shared by all the rows of lex2: once the table has been drawn, every later row sits
    // lower by the table's height.
    int s = 0;
    for (const LayoutRow& row : frame.layout(QStringLiteral("lex2"), true)) {
        drawLex2Chart(frame, row);
        if (is(row.source, "rasch"))
            drawLex2Table(frame, row, s);
        if (is(row.source, "tab1"))
            m_page.pastePicture(m_data.path(QStringLiteral("img/tmp/lex2tab1.bmp")), row.x, row.y + s);
        if (row.kind == 11) {
            // A missing age reads as 0, which selects lex31; an age of 16 or more selects lex32.
            const int age = frame.current().readInteger(QStringLiteral("osn"), QStringLiteral("old"), 0);
            frame.useRowFont(row);
            m_page.drawTextBlock(row.x, row.y + s, 0, 0,
                                 frame.langText(age < 16 ? QStringLiteral("lex31") : QStringLiteral("lex32")));
        }
        if (row.kind == 0) {
            frame.useRowFont(row);
            m_page.drawTextBlock(row.x, row.y + s, 0, 0, frame.itemText(row, PageFrame::DanSource::Results, true));
        }
    }
    frame.save(QStringLiteral("lex2"));
}

void OverviewPages::lexmark()
{
    PageFrame frame(m_data, m_page);
    // lex1 is drawn and saved first. The page is then cleared and the files reloaded before lex2
    // is drawn on the same frame.
    drawLex1(frame);
    m_page.clear();
    frame.reloadFiles();
    drawLex2(frame);
}
