/*
 * Draws pages made only of text items. Each page loads its template image, lays out the rows of a
 * named layout, draws the rows of kind 0 with text from the chosen data source, and saves the
 * result under the output name. Both spine pages reuse one frame and are drawn one after the
 * other.
 */
#include "station/pages/TextPages.h"

#include "station/pages/PageFrame.h"

void TextPages::drawTextPage(PageFrame& frame, const TextPage& page)
{
    frame.loadTemplate(page.templ);
    int count = 0;
    // Rows of any other kind are skipped. count starts at zero for each page and is handed to
    // every drawItem call.
    for (const LayoutRow& row : frame.layout(page.layout, page.ordered))
        if (row.kind == 0)
            frame.drawItem(row, frame.itemText(row, page.dan), 0, count);
    frame.save(page.output);
}

void TextPages::spinePages()
{
    PageFrame frame(m_data, m_page);
    drawTextPage(frame,
                 {QStringLiteral("poz1.bmp"), QStringLiteral("pozv1"), false, QStringLiteral("poz1"),
                  PageFrame::DanSource::Results});
    drawTextPage(frame,
                 {QStringLiteral("poz2.bmp"), QStringLiteral("pozv2"), false, QStringLiteral("poz2"),
                  PageFrame::DanSource::Results});
}

void TextPages::recom2()
{
    PageFrame frame(m_data, m_page);
    // A "dan" item here asks for a company text row this page never opens, and fails it.
    drawTextPage(frame,
                 {QStringLiteral("recom2.bmp"), QStringLiteral("recom2"), true, QStringLiteral("recom"),
                  PageFrame::DanSource::CompanyRow});
}
