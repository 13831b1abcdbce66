/*
 * Reads one test's report, meaning the bitmaps of its pages and its date.ini results file, into
 * memory on parallel threads, from either a result folder or a zip archive. Both readers key the
 * entries by lower-case file name and pass them to assemble. assemble orders the pages by
 * planOrder, takes their titles from ReportTexts, reads patient and operator from the results file
 * and picks the test's time. Every failure surfaces as a ReportError whose text comes from
 * ReportTexts.
 */
#include "station/report/ReportDocument.h"

#include "common/IniDocument.h"
#include "common/ZipArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <future>
#include <vector>

const QStringList& ReportDocument::planOrder()
{
    // Each name is a bitmap's name without ".bmp"; assemble lays the pages out in this order.
    static const QStringList order{QStringLiteral("lex1"), QStringLiteral("lex2"),  QStringLiteral("poz1"),
                                   QStringLiteral("poz2"), QStringLiteral("rec1"),  QStringLiteral("rec2"),
                                   QStringLiteral("slex"), QStringLiteral("nazn1"), QStringLiteral("snazn"),
                                   QStringLiteral("recom")};
    return order;
}

namespace {

const QString kResults = QStringLiteral("date.ini");
const QString kBitmap = QStringLiteral(".bmp");

// Only top-level names count, and only bitmaps (".bmp" in any case) or the results file; an entry
// such as "x/lex1.bmp" is skipped.
bool isReportEntry(const QString& name)
{
    return !name.contains(QLatin1Char('/'))
        && (name.endsWith(kBitmap, Qt::CaseInsensitive) || name.compare(kResults, Qt::CaseInsensitive) == 0);
}

} // namespace

// The bitmaps are read at once: the document stays what it was when opened, whatever the next
// run leaves in the folder.
ReportDocument ReportDocument::fromFolder(const QString& folder, const ReportTexts& texts)
{
    std::vector<std::future<Entry>> pending;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (isReportEntry(file.fileName()))
            pending.push_back(std::async(std::launch::async, [file] {
                QFile content(file.filePath());
                return Entry{file.filePath(), content.open(QIODevice::ReadOnly) ? content.readAll() : QByteArray(),
                             file.lastModified()};
            }));
    QHash<QString, Entry> entries;
    for (auto& read : pending) {
        Entry entry = read.get();
        // Lower-casing lets "LEX1.BMP" match the names assemble looks up; two files differing only
        // in case share one key, and the later one wins.
        entries.insert(QFileInfo(entry.file).fileName().toLower(), std::move(entry));
    }
    ReportDocument document = assemble(entries, folder, texts);
    // Only a folder document records its folder; an archive document leaves it empty.
    document.m_folder = folder;
    return document;
}

// The entries are inflated side by side: some 100 MB of bitmaps for a primary test.
ReportDocument ReportDocument::fromArchive(const QString& archive, const ReportTexts& texts)
{
    if (!QFileInfo(archive).isFile())
        throw ReportError(texts.message(QStringLiteral("12"), QDir::toNativeSeparators(archive)));
    auto unreadable = [&](const QString& error) {
        return ReportError(texts.message(QStringLiteral("13"), QDir::toNativeSeparators(archive)) + QLatin1Char('\n')
                           + error);
    };
    QStringList names;
    QString error;
    if (!zip::entries(archive, &names, &error))
        throw unreadable(error);
    // Drops every entry that is neither a page nor the results file before anything is inflated.
    names.removeIf([](const QString& name) { return !isReportEntry(name); });
    std::vector<std::future<std::pair<Entry, QString>>> pending;
    for (const QString& name : std::as_const(names))
        pending.push_back(std::async(std::launch::async, [archive, name] {
            // The entry keeps its archive name as its file, so the page names the entry rather
            // than a path.
            Entry entry{name, QByteArray(), QDateTime()};
            QString failure;
            zip::readEntry(archive, name, &entry.bytes, &failure, &entry.modified);
            return std::pair{entry, failure};
        }));
    QHash<QString, Entry> entries;
    for (auto& read : pending) {
        auto [entry, failure] = read.get();
        // One failing entry makes the whole archive unreadable; when several fail, the last one's
        // message is kept.
        if (!failure.isEmpty())
            error = failure;
        entries.insert(entry.file.toLower(), std::move(entry));
    }
    if (!error.isEmpty())
        throw unreadable(error);
    return assemble(entries, archive, texts);
}

ReportDocument ReportDocument::assemble(const QHash<QString, Entry>& entries, const QString& source,
                                        const ReportTexts& texts)
{
    // Pages the plan does not know (none today) follow the plan's pages by name.
    QStringList names = planOrder();
    QStringList others;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // Keys are lower case, so "lex1.bmp" becomes "lex1". A non-bitmap key is cut too, but the
        // suffix test then drops it.
        const QString name = it.key().chopped(kBitmap.size());
        if (it.key().endsWith(kBitmap) && !names.contains(name))
            others << name;
    }
    // Pages missing from the plan go after the plan's pages, sorted by name.
    others.sort();
    names += others;

    ReportDocument document;
    for (const QString& name : std::as_const(names)) {
        const auto page = entries.find(name + kBitmap);
        // Plan pages absent from the entries are skipped, so a test without repeat pages still
        // assembles.
        if (page != entries.end())
            document.m_pages.append({name, texts.pageTitle(name), page->file, page->bytes});
    }
    if (document.m_pages.isEmpty())
        throw ReportError(texts.message(QStringLiteral("14"), QDir::toNativeSeparators(source)));

    const Entry results = entries.value(kResults);
    // The results entry's bytes are parsed when present; otherwise the file is loaded by its
    // recorded name.
    const IniDocument ini =
        results.bytes.isEmpty() ? IniDocument::load(results.file) : IniDocument::fromBytes(results.bytes);
    document.m_patient = ini.readString(QStringLiteral("osn"), QStringLiteral("fio"), QString()).trimmed();
    document.m_operator = ini.readString(QStringLiteral("osn"), QStringLiteral("fiop"), QString()).trimmed();
    // The test's time is the results file's modification time, or the first page's when that time
    // is not valid, for example when there is no results file.
    document.m_taken =
        results.modified.isValid() ? results.modified : entries.value(document.m_pages.first().name + kBitmap).modified;
    return document;
}

QString ReportDocument::title() const
{
    const QString when = m_taken.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    return m_patient.isEmpty() ? when : m_patient + QStringLiteral(", ") + when;
}

QString ReportDocument::fileName() const
{
    // Characters that some file systems forbid, and control characters, become underscores, so
    // "A/B" gives "A_B".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString patient = m_patient;
    patient.replace(unsafe, QStringLiteral("_"));
    const QString when = m_taken.toString(QStringLiteral("yyyy-MM-dd HH-mm"));
    // A document without a patient name is named by its time alone.
    return (patient.isEmpty() ? when : patient + QLatin1Char(' ') + when) + QStringLiteral(".pdf");
}

QImage ReportDocument::Page::decode() const { return QImage::fromData(bytes, "BMP"); }

QSize ReportDocument::Page::size() const
{
    QBuffer buffer;
    buffer.setData(bytes);
    // Gets the size from the header alone, so a large bitmap is not decoded just to measure it.
    return QImageReader(&buffer, "BMP").size();
}
