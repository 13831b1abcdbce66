/*
 * Draws the recommendation pages rec1 and rec2 one after the other through a single PageFrame.
 * rec1 lists the temp_d diagnoses weighted above the average, and rec2 lists vitamins and
 * minerals. Both draw their list rows through drawListRow. recom passes the same row height s into
 * both pages, so rec2's first list row grows the page by the height left over from rec1's last
 * row. Kind 0 rows are text items taken from the company row and shifted down by the running
 * offset p.
 */
#include "station/pages/ListPages.h"

#include "common/NumberText.h"
#include "station/pages/PageFrame.h"
#include "station/pages/PageRows.h"

using pagerows::is;

namespace {

// One column of a list row: its text, its x offset from the layout row's x, its width and its
// alignment.
struct Column {
    QString text;
    int dx;
    int width;
    int alignment;
};

// A list row of the recommendation pages: the page grows by the height of the row drawn last,
// the three columns are drawn, the row's height is the tallest column, a rule closes it.
void drawListRow(PageFrame& frame, const LayoutRow& row, const Column (&columns)[3], int q, int& p, int& s)
{
    PageImage& page = frame.page();
    // s still holds the height in lines of the row drawn before, so growth lags one row behind. On
    // the very first row of rec1, s is 0 and nothing is added.
    page.growPage(q * s);
    frame.useRowFont(row);
    int tallest = s;
    // Columns that return no line count are ignored. The first count taken replaces tallest, and
    // later ones can only raise it. If no column draws, s keeps the previous row's height.
    bool counted = false;
    for (const Column& column : columns) {
        if (const std::optional<int> lines =
                page.drawTextBlock(row.x + column.dx, row.y + p, column.width, column.alignment, column.text)) {
            tallest = counted ? std::max(tallest, *lines) : *lines;
            counted = true;
        }
    }
    s = tallest;
    // With q 24 and a tallest column of 2 lines, the rule lies 48 below the row's top and p
    // advances by 48.
    page.dottedRule(row.y + p + q * s);
    p += q * s;
}

// The average weight of temp_d; an empty table has none.
std::optional<double> averageWeight(PageFrame& frame)
{
    db::Result avg = frame.local(QStringLiteral("select avg(vall4) as sr1 from temp_d "));
    // avg over an empty temp_d yields a null value rather than no row, so both cases give nullopt.
    if (!avg.next() || avg.isNull(QStringLiteral("sr1")))
        return std::nullopt;
    return avg.toDouble(QStringLiteral("sr1"));
}

} // namespace

void ListPages::drawRec1(PageFrame& frame, int& s)
{
    constexpr int q = 24;
    frame.loadTemplate(QStringLiteral("rec1.bmp"));
    int p = 0;
    int count = 0;
    for (const LayoutRow& row : frame.layout(QStringLiteral("rec1"), true)) {
        if (row.kind == 3) {
            const std::optional<double> average = averageWeight(frame);
            // Without an average, nothing is listed for this row, but later layout rows are still
            // drawn.
            if (!average)
                continue;
            // Only diagnoses strictly above the average weight are listed, in ngrup order.
            db::Result list = frame.local(QStringLiteral("select * from temp_d where vall4>")
                                          + numtext::pageDecimal(*average) + QStringLiteral(" order by ngrup"));
            while (list.next()) {
                // vall4 is multiplied by 100 and rounded before it is shown with a percent sign.
                const double weight = numtext::roundHalfEven(list.toDouble(QStringLiteral("vall4")) * 100, 1);
                const Column columns[3] = {
                    {numtext::pageDecimal(weight) + QLatin1Char('%'), 0, row.width, row.alignment},
                    {list.text(QStringLiteral("name_em")), 60, row.width, row.alignment},
                    {list.text(QStringLiteral("name_utv")), 640, row.width, row.alignment},
                };
                drawListRow(frame, row, columns, q, p, s);
            }
        }
        if (row.kind == 0)
            frame.drawItem(row, frame.itemText(row, PageFrame::DanSource::CompanyRow), p, count);
    }
    frame.save(QStringLiteral("rec1"));
}

void ListPages::drawRec2(PageFrame& frame, int& s)
{
    constexpr int q = 18;
    frame.loadTemplate(QStringLiteral("rec2.bmp"));
    int p = 0;
    int count = 0;
    for (const LayoutRow& row : frame.layout(QStringLiteral("rec2"), true)) {
        // A kind 3 row is a list only when its key is vit or min; other kind 3 rows draw nothing
        // here.
        const bool vitamins = row.kind == 3 && is(row.key, "vit");
        const bool minerals = row.kind == 3 && is(row.key, "min");
        if (vitamins || minerals) {
            // A dotted rule opens the list at the current offset.
            m_page.dottedRule(row.y + p);
            db::Result list =
                frame.local(vitamins ? QStringLiteral("select pitanie,pr_gr,opisanie,name_k from vitamin where val1<>1 "
                                                      "group by pitanie,pr_gr,opisanie,name_k order by pr_gr")
                                     : QStringLiteral("select * from mineral where val1<>0 order by id"));
            while (list.next()) {
                const Column columns[3] = {
                    {list.text(vitamins ? QStringLiteral("name_k") : QStringLiteral("name_kol")), 0, 100, 1},
                    {list.text(QStringLiteral("opisanie")), 100, 450, 0},
                    {list.text(QStringLiteral("pitanie")), 640, 550, 0},
                };
                drawListRow(frame, row, columns, q, p, s);
            }
            // After the list, vitamins skip one more row height plus 10, and minerals skip one
            // plain step. With s 2, vitamins add 18*2+10 = 46.
            p += vitamins ? q * s + 10 : q;
        }
        if (row.kind == 0)
            frame.drawItem(row, frame.itemText(row, PageFrame::DanSource::CompanyRow), p, count);
    }
    frame.save(QStringLiteral("rec2"));
}

void ListPages::recom()
{
    PageFrame frame(m_data, m_page);
    // s starts at 0 and is shared, so drawRec2 starts from the row height drawRec1 ended with.
    int s = 0;
    drawRec1(frame, s);
    drawRec2(frame, s);
}
