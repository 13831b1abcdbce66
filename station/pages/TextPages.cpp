#include "station/pages/ResultPages.h"

#include "station/pages/PageFrame.h"

void ResultPages::drawTextPage(PageFrame& frame, const QString& templ, const QString& layout, bool ordered,
                               const QString& output)
{
    frame.loadTemplate(templ);
    // Text items only: a "dan" item asks for a company text row these pages never open.
    const PageFrame::DanSource dan = layout == QLatin1String("recom2") ? PageFrame::DanSource::CompanyRow
                                                                        : PageFrame::DanSource::Results;
    int count = 0;
    for (const LayoutRow& row : frame.layout(layout, ordered))
        if (row.grup1 == 0)
            frame.drawItem(row, frame.itemText(row, dan), 0, count);
    frame.save(output);
}

void ResultPages::pozvonok()
{
    PageFrame frame(m_data, m_page);
    drawTextPage(frame, QStringLiteral("poz1.bmp"), QStringLiteral("pozv1"), false, QStringLiteral("poz1"));
    drawTextPage(frame, QStringLiteral("poz2.bmp"), QStringLiteral("pozv2"), false, QStringLiteral("poz2"));
}

void ResultPages::recom2()
{
    PageFrame frame(m_data, m_page);
    drawTextPage(frame, QStringLiteral("recom2.bmp"), QStringLiteral("recom2"), true, QStringLiteral("recom"));
}
