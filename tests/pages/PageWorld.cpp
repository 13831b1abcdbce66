/*
 * Builds a throwaway program folder for the page tests and reads back what the page generators
 * produce there. The members are built in declaration order: the application first, then the
 * folder, the dialogs, the data module on the folder's path, and the page generators on that
 * module. The constructor body then opens the local database, creates the central one, unpacks the
 * templates and empties the diagnosis, vitamin and mineral tables. The helpers put layout rows,
 * results files, language texts and diagnoses in place before a generator runs. Afterwards the
 * images in TD/ and img/tmp/ and the attached PageRecord show what was drawn.
 */
#include "PageWorld.h"

#include "common/SqlText.h"
#include "common/ZipArchive.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

// Only makes sure the test application exists, since every member declared after m_application
// depends on it.
PageWorld::Application::Application() { TestApplication::ensure(); }

// Each world starts with the three tables emptied, a lang.ini holding only the [ru] header, and
// the record attached. A test therefore sees only the rows it adds, and every drawing is recorded.
// A failed unpack throws with the archive error, so the world is never built without templates.
PageWorld::PageWorld(bool withDemo) : m_data(m_folder.path(), m_dialogs), m_pages(m_data)
{
    m_data.openLocal();
    m_central = std::make_unique<CentralDatabase>(withDemo);
    m_data.setCentralParams(m_central->params());
    QString error;
    if (!zip::extractAll(m_folder.file(QStringLiteral("img/shablon.imz")), m_folder.file(QStringLiteral("img/tmp")),
                         &error))
        throw std::runtime_error(error.toStdString());
    m_data.local().execute(QStringLiteral("delete from temp_d"));
    m_data.local().execute(QStringLiteral("delete from vitamin"));
    m_data.local().execute(QStringLiteral("delete from mineral"));
    writeLang({});
    m_pages.setRecord(&m_record);
}

// QString::arg fills the lowest remaining marker, so the order of the calls fixes the columns.
// Kind goes to grup1, order to grup2, source, key and variant to kat, nval and val, and width to
// `with`. Alignment goes to c, then font size, bold flag, colour and font face to esize, ebold,
// ecolor and sfont. Text fields are quoted by sql::text.
void PageWorld::addRow(const Row& r)
{
    m_central->run(
        QStringLiteral("insert into conf_list (nam, grup1, grup2, kat, nval, val, ex, ey, `with`, c, esize, ebold, "
                       "ecolor, sfont) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14)")
            .arg(sql::text(r.layout))
            .arg(r.kind)
            .arg(r.order)
            .arg(sql::text(r.source), sql::text(r.key), sql::text(r.variant))
            .arg(r.x)
            .arg(r.y)
            .arg(r.width)
            .arg(r.alignment)
            .arg(r.fontSize)
            .arg(r.boldFlag)
            .arg(r.colour)
            .arg(sql::text(r.fontFace)));
}

// Every section and key is written as a string into a UTF-16LE ini, base/date.ini by default. A
// save failure throws instead of letting the test go on against stale results.
void PageWorld::writeResults(const Values& values, const QString& file)
{
    IniDocument ini;
    ini.setEncoding(IniDocument::Encoding::Utf16Le);
    for (const auto& [section, keys] : values)
        for (const auto& [key, value] : keys)
            ini.writeString(section, key, value);
    if (!ini.save(m_folder.file(file)))
        throw std::runtime_error("cannot write the results file");
}

// Rewrites the whole file each call, so earlier texts are lost. It writes one [ru] section with
// key=value lines in the map's key order, in UTF-8.
void PageWorld::writeLang(const std::map<QString, QString>& texts)
{
    QByteArray content = "[ru]\n";
    for (const auto& [key, value] : texts)
        content += (key + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8();
    m_folder.write(QStringLiteral("base/lang.ini"), content);
}

// Derives the emotional and other texts from the given names: name "Гастрит" gives "Гастрит эм."
// and "Гастрит утв.", and group "Г1" gives "Г1 эмоц.". The expected rows of the list pages are
// built from these. The weight goes through sql::number.
void PageWorld::addDiagnosis(int ngrup, const QString& group, double vall4, const QString& name, const QString& product,
                             int grDn, int grLife4)
{
    local(QStringLiteral("insert into temp_d (ngrup, name_gr, name_emoc, nam1, name_em, name_utv, name_komp, gr_dn, "
                         "gr_life4, vall4) "
                         "values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
              .arg(ngrup)
              .arg(sql::text(group), sql::text(group + QStringLiteral(" эмоц.")), sql::text(name),
                   sql::text(name + QStringLiteral(" эм.")), sql::text(name + QStringLiteral(" утв.")),
                   sql::text(product))
              .arg(grDn)
              .arg(grLife4)
              .arg(sql::number(vall4)));
}

// Searches from the end, so a page saved twice under one name, as nazn1 is by several generators,
// yields its latest drawing. A miss is a non-fatal failure that returns a static empty page, so
// the caller's comparisons still run and fail on the contents.
const PageRecord::Page& PageWorld::drawn(const QString& name) const
{
    const QString output = name + QStringLiteral(".bmp");
    for (auto page = m_record.pages.rbegin(); page != m_record.pages.rend(); ++page)
        if (page->output == output)
            return *page;
    ADD_FAILURE() << "no page was saved as " << output.toStdString();
    static const PageRecord::Page none;
    return none;
}

// Reads the generated page from TD/. A missing file gives a null QImage, which produced tells
// apart from an empty drawing.
QImage PageWorld::output(const QString& name) const
{
    return QImage(m_folder.file(QStringLiteral("TD/") + name + QStringLiteral(".bmp")));
}

// Reads the unpacked template under img/tmp/, the size and pixels a generated page is compared
// against.
QImage PageWorld::templ(const QString& name) const
{
    return QImage(m_folder.file(QStringLiteral("img/tmp/") + name + QStringLiteral(".bmp")));
}

bool PageWorld::produced(const QString& name) const
{
    return QFile::exists(m_folder.file(QStringLiteral("TD/") + name + QStringLiteral(".bmp")));
}

// A block whose colour is 0, not bold, at 60,200 with width 500 gives "60,200 500/0 Arial 10 0 |
// text". A bold block adds b right after the size, as in "12b".
QStringList textRows(const PageRecord::Page& page, const QString& part)
{
    QStringList rows;
    for (const PageRecord::Text& t : page.texts)
        if (t.text.contains(part))
            rows << QStringLiteral("%1,%2 %3/%4 ").arg(t.x).arg(t.y).arg(t.width).arg(t.alignment) + t.face
                    + QLatin1Char(' ') + QString::number(t.points)
                    + (t.bold ? QStringLiteral("b ") : QStringLiteral(" ")) + QString::number(t.colour)
                    + QStringLiteral(" | ") + t.text;
    return rows;
}

// An empty part is contained in every string, so this returns every block.
QStringList textRows(const PageRecord::Page& page) { return textRows(page, QString()); }

// Lists all charts before all pictures, whatever their drawing order between the two kinds.
QStringList pastedRows(const PageRecord::Page& page)
{
    QStringList rows;
    for (const PageRecord::Chart& chart : page.charts)
        rows << QStringLiteral("%1 %2,%3").arg(chart.look.name).arg(chart.x).arg(chart.y);
    for (const PageRecord::Picture& picture : page.pictures)
        rows << QStringLiteral("%1 %2,%3").arg(picture.file).arg(picture.x).arg(picture.y);
    return rows;
}

// Takes the latest chart of that name. On a miss it returns an empty ChartLook, so callers check
// the sizes of its series and axes before indexing.
ChartLook pastedChart(const PageRecord::Page& page, const QString& name)
{
    for (auto chart = page.charts.rbegin(); chart != page.charts.rend(); ++chart)
        if (chart->look.name == name)
            return chart->look;
    ADD_FAILURE() << name.toStdString() << " was not pasted on " << page.output.toStdString();
    return ChartLook();
}

// Fontconfig keeps its caches for the life of the process; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
