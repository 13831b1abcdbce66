/*
 * Draws the product page nazn1 for a company: its template, the company's text row for the current
 * language, then the layout rows of nazn1 in order. Rows of kind 3 print the product list that
 * pagerules::productList selects from temp_d, grouped under bold headings. Kind 4 adds the
 * parasite entry, kind 5 pastes pech.bmp and kind 0 prints company-row items. One offset p, shared
 * through ListLine, pushes every later row down by the height already drawn.
 */
#include "station/pages/ProductPages.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/pages/PageFrame.h"
#include "station/pages/PageRules.h"

namespace {

constexpr int kPitch = 30;
constexpr int kProductColumn = 915;
constexpr int kStageColumn = 815;

QString productListSql(const QString& stage, const QString& threshold)
{
    // Within each group, the row at the group maximum of vall4 gets stage 1, the minimum gets
    // stage 3 and any other row stage 2. The maximum is tested first, so a one-row group is stage
    // 1. Example: a group with 9, 6 and 5 above the threshold gives 1-, 2-, 3-.
    return QStringLiteral("select d.* ,g.ma,g.mi, \n"
                          "case when d.vall4=g.ma then%1 else \n"
                          " case when vall4=g.mi then %3\n"
                          " else %2end end as etap\n"
                          "from temp_d d \n"
                          " right join (select ngrup as ng, max(vall4) as ma, min(vall4) as mi from temp_d where  "
                          "vall4>%4 group by ngrup) g on d.ngrup=g.ng\n"
                          " where vall4>%4 order by ngrup")
        .arg(sql::text(QStringLiteral("1-") + stage), sql::text(QStringLiteral("2-") + stage),
             sql::text(QStringLiteral("3-") + stage), threshold);
}

// One line of the product list: its texts, then a rule under it; every line takes one pitch.
struct ListLine {
    PageFrame& frame;
    const LayoutRow& row;
    // Reference to the page's running offset, so each close moves every later row down as well.
    int& p;

    void text(int dx, const QString& value)
    {
        frame.page().drawTextBlock(row.x + dx, row.y + p, row.width, row.alignment, value);
    }
    void close()
    {
        // The rule sits 28 pixels under the line top, inside the 30-pixel pitch.
        frame.page().dottedRule(row.y + p + 28);
        p += kPitch;
    }
};

} // namespace

namespace pagerules {

db::Result productList(db::Connection& local, const QString& stageText)
{
    db::Result avg = local.query(QStringLiteral("select avg(vall4) as sr1 from temp_d "));
    // An empty temp_d gives a null average; the empty result then draws no list.
    if (!avg.next() || avg.isNull(QStringLiteral("sr1")))
        return db::Result();
    // Example: an average weight of 12 keeps only rows with vall4 above 4.
    const QString threshold = numtext::pageDecimal(avg.toDouble(QStringLiteral("sr1")) / 3);
    return local.query(productListSql(stageText, threshold));
}

} // namespace pagerules

void ProductPages::naznach(int companyId)
{
    PageFrame frame(m_data, m_page);
    frame.loadTemplate(QStringLiteral("nazn1.bmp"));
    frame.openCompanyRow(QStringLiteral("select * from komp_str where id_komp=") + QString::number(companyId)
                         + QStringLiteral(" and lang=") + sql::text(m_data.lang));
    int p = 0;
    int count = 0;
    for (const LayoutRow& row : frame.layout(QStringLiteral("nazn1"), true)) {
        if (row.kind == 3) {
            frame.useRowFont(row);
            db::Result list = pagerules::productList(m_data.local(), frame.langText(QStringLiteral("N4")));
            // Starts empty, so the first row opens a group unless its name_gr is empty too.
            QString previousGroup;
            while (list.next()) {
                const QString group = list.text(QStringLiteral("name_gr"));
                ListLine line{frame, row, p};
                if (group != previousGroup) {
                    m_page.growPage(kPitch);
                    m_page.setBold(true);
                    const QString heading = list.text(QStringLiteral("ngrup")) + QLatin1Char('-') + group;
                    line.text(0, heading);
                    // The heading is printed in both the text column and the product column.
                    line.text(kProductColumn, heading);
                    line.close();
                }
                m_page.growPage(kPitch);
                m_page.setBold(false);
                line.text(0, list.text(QStringLiteral("nam1")));
                line.text(kProductColumn, list.text(QStringLiteral("name_komp")));
                line.text(kStageColumn, list.text(QStringLiteral("etap")));
                line.close();
                previousGroup = group;
            }
        }
        if (row.kind == 4 && results::parasiteLine(frame.current())) {
            frame.useRowFont(row);
            ListLine line{frame, row, p};
            m_page.growPage(kPitch);
            m_page.setBold(true);
            line.text(0, frame.langText(QStringLiteral("N1")));
            line.text(kProductColumn, frame.langText(QStringLiteral("N2")));
            line.close();
            m_page.setBold(false);
            line.text(0, frame.langText(QStringLiteral("N3")));
            // The parasite entry always takes stage 1.
            line.text(kStageColumn, QStringLiteral("1-") + frame.langText(QStringLiteral("N4")));
            line.text(kProductColumn,
                      results::text(frame.current(), QStringLiteral("parazit"), QStringLiteral("n_paraz")));
            line.close();
        }
        if (row.kind == 5)
            m_page.pastePicture(m_data.path(QStringLiteral("img/tmp/pech.bmp")), row.x, row.y + p);
        if (row.kind == 0)
            frame.drawItem(row, frame.itemText(row, PageFrame::DanSource::CompanyRow), p, count);
    }
    frame.closeCompanyRow();
    frame.save(QStringLiteral("nazn1"));
}
