/*
 * Gives a page generator its inputs and drawing steps: the constructor reads the language texts
 * and results files, then opens the central connection, which stays open while the frame lives.
 * Layout rows and the company row come from central queries; itemText picks a row's text from the
 * language texts, the company row or a results section, and drawItem draws it with the row's font.
 * The results namespace reads numbers and texts from those files with defaults for missing keys.
 */
#include "station/pages/PageFrame.h"

#include "station/data/DataModule.h"
#include "station/pages/PageError.h"

#include <QDir>

namespace {

} // namespace

PageFrame::PageFrame(DataModule& data, PageImage& page, Files files) : m_data(data), m_page(page), m_files(files)
{
    reloadFiles();
    // The files are read before the connection is opened, so a failure to read them throws before
    // any connection exists.
    m_central.emplace(m_data);
}

PageFrame::~PageFrame() = default;

void PageFrame::reloadFiles()
{
    m_lang = LanguageTexts::load(m_data.session().folder(), m_data.lang);
    m_current = IniDocument::load(m_data.path(QStringLiteral("base/date.ini")));
    // Without WithEarlier the earlier file is an empty document, so every read from it returns
    // empty text or the default.
    m_earlier = m_files == Files::WithEarlier ? IniDocument::load(m_data.path(QStringLiteral("base/sdate.ini")))
                                              : IniDocument();
}

QString PageFrame::langText(const QString& key) const { return m_lang.text(key, QString()); }

void PageFrame::loadTemplate(const QString& templateName)
{
    m_page.load(m_data.path(QStringLiteral("img/tmp/") + templateName));
}

std::vector<LayoutRow> PageFrame::layout(const QString& name, bool ordered)
{
    QString sql = QStringLiteral("select * from conf_list where nam='") + name + QLatin1Char('\'');
    // Without ordering the rows come in whatever order the server returns.
    if (ordered)
        sql += QStringLiteral(" Order by grup2");
    db::Result rows = central(sql);
    std::vector<LayoutRow> layout;
    while (rows.next())
        layout.push_back(LayoutRow::fromResult(rows));
    return layout;
}

void PageFrame::openCompanyRow(const QString& sql)
{
    m_companyRow = central(sql);
    // An empty result leaves the row off any record; companyColumn reports that only when a field
    // is read.
    m_companyRow.first();
    m_companyOpen = true;
}

void PageFrame::save(const QString& output)
{
    m_page.save(m_data.path(QStringLiteral("TD/") + output + QStringLiteral(".bmp")));
}

QString PageFrame::companyColumn(const QString& column) const
{
    // The checks run in order: no row opened, then opened but empty, then a missing column, each
    // with its own message.
    if (!m_companyOpen)
        throw PageError(QStringLiteral("Field '%1' not found: no company text row is open on this page").arg(column));
    if (!m_companyRow.atRow())
        throw PageError(
            QStringLiteral("Field '%1' not found: no company text row for this company and language").arg(column));
    if (!m_companyRow.hasColumn(column))
        throw PageError(QStringLiteral("Field '%1' not found").arg(column));
    return m_companyRow.text(column);
}

QString PageFrame::itemText(const LayoutRow& row, const IniDocument& results, DanSource dan,
                            bool measurementWithKey) const
{
    // Sources match case-insensitively after trimming: "lang" reads the interface texts, "dan" the
    // company row when asked for, and any other source names a section of the given results file.
    const QString source = row.source.trimmed();
    if (source.compare(QLatin1String("lang"), Qt::CaseInsensitive) == 0)
        return langText(row.key);
    if (dan == DanSource::CompanyRow && source.compare(QLatin1String("dan"), Qt::CaseInsensitive) == 0)
        return companyColumn(row.key);
    // A reading shown with its key is always the current test's, whichever file the row names.
    if (measurementWithKey && source.compare(QLatin1String("izm"), Qt::CaseInsensitive) == 0)
        return row.key + QLatin1Char('-') + results::text(m_current, QStringLiteral("izm"), row.key);
    return results::text(results, row.source, row.key);
}

void PageFrame::useRowFont(const LayoutRow& row) { m_page.setFont(row.fontFace, row.fontSize, row.bold(), row.colour); }

void PageFrame::drawItem(const LayoutRow& row, const QString& text, int offset, int& count)
{
    useRowFont(row);
    m_page.drawTextBlock(row.x, row.y + offset, row.width, row.alignment, text, count);
}

db::Result PageFrame::local(const QString& sql) { return m_data.local().query(sql); }

db::Result PageFrame::central(const QString& sql) { return m_data.central().query(sql); }

namespace results {

double number(const IniDocument& ini, const QString& section, const QString& key, double def)
{
    bool ok = false;
    // " 3.5 " gives 3.5; an empty or non-numeric value such as "abc" gives def.
    const double value = ini.readString(section, key, QString()).trimmed().toDouble(&ok);
    return ok ? value : def;
}

QString text(const IniDocument& ini, const QString& section, const QString& key)
{
    return ini.readString(section, key, QString());
}

bool parasiteLine(const IniDocument& ini)
{
    const QString pr1 = text(ini, QStringLiteral("parazit"), QStringLiteral("pr1")).trimmed();
    // An empty pr1 counts as the condition holding.
    if (pr1.isEmpty())
        return true;
    bool ok = false;
    const double share = pr1.section(QLatin1Char('/'), 0, 0).trimmed().toDouble(&ok);
    // Only a share before the slash that parses as zero clears the condition: "0/5" gives false,
    // "2/5" true, and an unparsable share such as "x/5" true.
    return !(ok && share == 0);
}

} // namespace results
