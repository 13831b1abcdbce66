/*
 * Builds the ranked pages centr and delt_treyd, which list the central-database entries whose
 * result values reach their maximum. centreIds and deltaIds turn the results file into an id list,
 * and drawRanked selects and prints those entries under a layout row. The shared offsets y and n
 * move later rows down. Both pages are saved under nazn1, the name naznach also saves under;
 * generatorsFor gives companies 33 and 34 these pages in place of naznach.
 */
#include "station/pages/RankedPages.h"

#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/pages/PageFrame.h"
#include "station/pages/PageRules.h"

#include <QFile>
#include <algorithm>

namespace {

constexpr int kStep = 20;
constexpr quint32 kBlue = 0xFF0000;
constexpr quint32 kRed = 255;

// A missing pol reads as 0, so an absent sex counts as female.
bool male(const IniDocument& results)
{
    return results.readInteger(QStringLiteral("osn"), QStringLiteral("pol"), 0) == 1;
}

QString joinIds(const QStringList& ids) { return ids.join(QLatin1Char(',')); }

} // namespace

namespace pagerules {

QString centreIds(const IniDocument& results)
{
    // Index 0 stays unused so that a[k] holds sv<k>.
    double a[25] = {};
    double m = 0;
    // m starts at 0, so when every value is at most 0, each section's maximum equals m and all
    // five section ids are listed.
    for (int k = 1; k <= 24; ++k) {
        a[k] = results::number(results, QStringLiteral("pozvon"), QStringLiteral("sv%1").arg(k));
        m = std::max(m, a[k]);
    }
    auto sectionMax = [&a](int from, int to) {
        double s = 0;
        for (int k = from; k <= to; ++k)
            s = std::max(s, a[k]);
        return s;
    };
    QStringList ids;
    // Every section that reaches the overall maximum is listed, ties included. Example: a male
    // with the highest values in sv10 and sv21 and a parasite line gives "6,4,1".
    if (sectionMax(1, 4) == m)
        ids << QStringLiteral("7");
    if (sectionMax(5, 8) == m)
        ids << QStringLiteral("2");
    if (sectionMax(9, 13) == m)
        ids << QStringLiteral("6");
    if (sectionMax(14, 19) == m)
        ids << QStringLiteral("5");
    if (sectionMax(20, 24) == m)
        ids << (male(results) ? QStringLiteral("4") : QStringLiteral("3"));
    if (results::parasiteLine(results))
        ids << QStringLiteral("1");
    return joinIds(ids);
}

QString deltaIds(const IniDocument& results)
{
    double g[11] = {};
    for (int k = 0; k <= 10; ++k)
        g[k] = results::number(results, QStringLiteral("Gr_bol"), QStringLiteral("v%1").arg(k));
    const double m = *std::max_element(g + 1, g + 11);
    const QString second = male(results) ? QStringLiteral("2") : QStringLiteral("3");
    // Group k maps to idOf[k]: group 2 gives 2 for a male and 3 otherwise, group 6 gives 9, groups
    // 7 and 8 keep their numbers and group 9 gives 10.
    const QString idOf[10] = {QString(),           QStringLiteral("1"), second,
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                              QStringLiteral("9"), QStringLiteral("7"), QStringLiteral("8"),
                              QStringLiteral("10")};
    QStringList ids;
    for (int k = 1; k <= 9; ++k)
        if (g[k] == m)
            ids << idOf[k];
    return joinIds(ids);
}

// Example: "25.12.1980" gives "1225"; an empty or one-character date comes back unchanged.
QString birthdayKey(const QString& date) { return date.size() > 1 ? date.mid(3, 2) + date.mid(0, 2) : date; }

} // namespace pagerules

void RankedPages::drawRanked(PageFrame& frame, const LayoutRow& row, const QString& table, const QString& ids,
                             bool centre, int& y, int& n)
{
    // An empty list selects nothing; the statement "id in ()" would fail the whole run.
    if (ids.isEmpty())
        return;
    // The ids go into the statement as they are: comma-separated numbers from centreIds or
    // deltaIds.
    db::Result entries = frame.central(QStringLiteral("select * from %1 where id in (%2)").arg(table, ids));
    while (entries.next()) {
        // Centre mode prints each entry as its name plus one block of st1 to st4; the other mode
        // gives each of st1 to st3 its own block.
        if (centre)
            m_page.growPage(kStep * n);
        m_page.setFont(row.fontFace, row.fontSize, true, kBlue);
        m_page.drawTextBlock(row.x, row.y + y, row.width, row.alignment, entries.text(QStringLiteral("name")), n);
        if (centre) {
            y += kStep * n;
            m_page.setFont(row.fontFace, row.fontSize, false, row.colour);
            const QString body = entries.text(QStringLiteral("st1")) + entries.text(QStringLiteral("st2"))
                + entries.text(QStringLiteral("st3")) + entries.text(QStringLiteral("st4"));
            m_page.drawTextBlock(row.x, row.y + y, row.width, row.alignment, body, n);
        } else {
            for (const char* column : {"st1", "st2", "st3"}) {
                // A column of one byte or less is skipped, so it adds no step.
                if (entries.bytes(QLatin1String(column)).size() <= 1)
                    continue;
                y += kStep * n;
                m_page.setFont(row.fontFace, row.fontSize, false, row.colour);
                m_page.drawTextBlock(row.x, row.y + y, row.width, row.alignment, entries.text(QLatin1String(column)),
                                     n);
            }
        }
        // n is handed to drawTextBlock as well and scales every step of kStep pixels.
        y += kStep * n;
    }
}

void RankedPages::cent_region()
{
    PageFrame frame(m_data, m_page);
    frame.loadTemplate(QStringLiteral("centr.bmp"));
    // The company row is fixed to company 33 and Russian, whatever m_data.lang is.
    frame.openCompanyRow(QStringLiteral("select * from komp_str where id_komp=33 and lang='ru'"));
    int y = 0;
    int n = 1;
    for (const LayoutRow& row : frame.layout(QStringLiteral("centr"), true)) {
        if (row.kind == 3)
            drawRanked(frame, row, QStringLiteral("sp_comp_cr"), pagerules::centreIds(frame.current()), true, y, n);
        if (row.kind == 4) {
            const QString key =
                pagerules::birthdayKey(results::text(frame.current(), QStringLiteral("osn"), QStringLiteral("dat_r")));
            const QString statement = QStringLiteral("select * from sv_tree where per=") + sql::text(key);
            // The statement is written to errorc.txt before it runs, replacing the one written
            // last time; a file that fails to open is skipped without notice.
            QFile trace(frame.data().path(QStringLiteral("errorc.txt")));
            if (trace.open(QIODevice::WriteOnly | QIODevice::Truncate))
                trace.write(statement.toUtf8());
            trace.close();
            db::Result tree = frame.central(statement);
            const QString id =
                tree.next() ? QString::number(tree.toInt64(QStringLiteral("id_tree"))) : QStringLiteral("0");
            db::Result entry =
                frame.central(QStringLiteral("select * from sp_tree_cr where id in (") + id + QLatin1Char(')'));
            if (entry.next()) {
                m_page.growPage(kStep * n);
                m_page.setFont(row.fontFace, row.fontSize, true, kRed);
                // The name is drawn at the row's own top and the body one step under it, not at
                // the running offset y, which still moves for later rows.
                m_page.drawTextBlock(row.x, row.y, row.width, row.alignment, entry.text(QStringLiteral("name")), n);
                y += kStep * n;
                m_page.setFont(row.fontFace, row.fontSize, false, row.colour);
                const QString body = entry.text(QStringLiteral("st1")) + entry.text(QStringLiteral("st2"))
                    + entry.text(QStringLiteral("st3")) + entry.text(QStringLiteral("st4"));
                m_page.drawTextBlock(row.x, row.y + kStep * n, row.width, row.alignment, body, n);
                y += kStep * n;
            }
        }
        if (row.kind == 0)
            frame.drawItem(row, frame.itemText(row, PageFrame::DanSource::CompanyRow), y, n);
    }
    frame.closeCompanyRow();
    frame.save(QStringLiteral("nazn1"));
}

void RankedPages::delt_treyd()
{
    PageFrame frame(m_data, m_page);
    frame.loadTemplate(QStringLiteral("delt_treyd.bmp"));
    int y = 0;
    int n = 1;
    // Only kind 3 rows are drawn here, and no company row is opened for this page.
    for (const LayoutRow& row : frame.layout(QStringLiteral("delt"), true))
        if (row.kind == 3)
            drawRanked(frame, row, QStringLiteral("sp_comp_dt"), pagerules::deltaIds(frame.current()), false, y, n);
    frame.save(QStringLiteral("nazn1"));
}
