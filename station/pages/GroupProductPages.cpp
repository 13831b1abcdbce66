/*
 * Draws a product page of diagnosis groups on the life4 template and saves it as nazn1; Dnona and
 * life4 call it with different GroupPage settings. It opens the company text row for the settings'
 * company and the current language, then walks the life4 layout. List rows (kind 3) select the
 * groups of temp_d whose vall4 reaches a threshold and draw each group's wordings from base_di2
 * one below another. The running offset p moves every later row down by what the list used, and
 * closeCompanyRow must come before save.
 */
#include "station/pages/GroupProductPages.h"

#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/pages/PageFrame.h"

#include <functional>

void GroupProductPages::groupProducts(const GroupPage& settings)
{
    // The frame shares m_data and m_page; it is opened here, and the company row is closed before
    // the page is saved at the end.
    PageFrame frame(m_data, m_page);
    frame.loadTemplate(QStringLiteral("life4.bmp"));
    // Opened before the layout loop because kind 0 items read their text from this company row
    // (DanSource::CompanyRow).
    frame.openCompanyRow(QStringLiteral("select * from komp_str where id_komp=%1 and lang=").arg(settings.companyId)
                         + sql::text(m_data.lang));
    // p is the vertical offset added to every row's y once a list has been drawn. n starts at 1
    // and is passed to each drawn block; the growth and the offset step below use it as the
    // block's line count.
    int p = 0;
    int n = 1;
    for (const LayoutRow& row : frame.layout(QStringLiteral("life4"), true)) {
        if (row.kind == 3) {
            frame.useRowFont(row);
            m_page.setBold(false);
            // The cut-off scales the largest rule weight: with factor 0.9 and a largest weight of
            // 0.5, only groups with vall4 >= 0.45 are listed.
            const QString threshold = numtext::pageDecimal(settings.factor * m_context.largestRuleWeight);
            // Grouping by the group column gives one row per distinct group value that passes the
            // threshold.
            db::Result groups = frame.local(QStringLiteral("select %1 from temp_d where vall4>=%2 group by %1")
                                                .arg(settings.groupColumn, threshold));
            while (groups.next()) {
                db::Result wordings =
                    frame.central(QStringLiteral("select %1 from base_di2 where gr_dn=%2 Order by id")
                                      .arg(settings.wordingsSelect, groups.text(settings.groupColumn)));
                while (wordings.next()) {
                    // The page grows before the block is drawn, so it uses n from the block before
                    // (1 at first). With growByLines and step 20, a previous block of 3 lines
                    // grows the page by 60; without it, each wording grows it by one step.
                    m_page.growPage(settings.growByLines ? settings.lineStep * n : settings.lineStep);
                    m_page.drawTextBlock(row.x, row.y + p, row.width, row.alignment, settings.wording(wordings), n);
                    // The offset advances by the step times the lines the block took: step 20 and
                    // a 2-line wording move later text down by 40.
                    p += settings.lineStep * n;
                }
            }
        }
        if (row.kind == 5)
            m_page.pastePicture(m_data.path(QStringLiteral("img/tmp/pech.bmp")), row.x, row.y + p);
        if (row.kind == 0)
            frame.drawItem(row, frame.itemText(row, PageFrame::DanSource::CompanyRow), p, n);
    }
    frame.closeCompanyRow();
    frame.save(QStringLiteral("nazn1"));
}

void GroupProductPages::Dnona()
{
    // Copied into the lambda by value, so the wording function does not depend on m_context when
    // groupProducts calls it.
    const int sex = m_context.patientSex;
    groupProducts({11, 0.9, QStringLiteral("gr_dn"), QStringLiteral("*"), 20, true, [sex](const db::Result& r) {
                       // Any non-zero sex selects the name_m column; 0 selects name_w.
                       return r.text(sex != 0 ? QStringLiteral("name_m") : QStringLiteral("name_w"));
                   }});
}

void GroupProductPages::life4()
{
    // Each wording is one line step (growByLines is false), and the select uses distinct name_22
    // so repeated wordings within a group are drawn once.
    groupProducts({22, 0.8, QStringLiteral("gr_life4"), QStringLiteral("distinct name_22"), 25, false,
                   [](const db::Result& r) { return r.text(QStringLiteral("name_22")); }});
}
