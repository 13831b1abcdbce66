#include "station/report/ReportDocument.h"

#include "common/IniDocument.h"
#include "common/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

const QStringList& ReportDocument::planOrder()
{
    static const QStringList order{QStringLiteral("lex1"), QStringLiteral("lex2"),  QStringLiteral("poz1"),
                                   QStringLiteral("poz2"), QStringLiteral("rec1"),  QStringLiteral("rec2"),
                                   QStringLiteral("slex"), QStringLiteral("nazn1"), QStringLiteral("snazn"),
                                   QStringLiteral("recom")};
    return order;
}

ReportDocument ReportDocument::fromFolder(const QString& folder, const ReportTexts& texts)
{
    return read(folder, folder, texts);
}

ReportDocument ReportDocument::fromArchive(const QString& archive, const ReportTexts& texts)
{
    if (!QFileInfo(archive).isFile())
        throw ReportError(texts.message(QStringLiteral("12"), QDir::toNativeSeparators(archive)));
    auto unpacked = std::make_shared<QTemporaryDir>();
    QString error;
    if (!unpacked->isValid() || !zip::extractAll(archive, unpacked->path(), &error))
        throw ReportError(texts.message(QStringLiteral("13"), QDir::toNativeSeparators(archive)) + QLatin1Char('\n')
                          + error);
    ReportDocument document = read(unpacked->path(), archive, texts);
    document.m_unpacked = std::move(unpacked);
    return document;
}

ReportDocument ReportDocument::read(const QString& folder, const QString& source, const ReportTexts& texts)
{
    ReportDocument document;
    document.m_folder = folder;
    const QDir dir(folder);
    // Pages the plan does not know (none today) follow the plan's pages by name.
    QStringList names = planOrder();
    for (const QString& file : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name)) {
        const QString name = QFileInfo(file).completeBaseName();
        if (!names.contains(name))
            names << name;
    }
    for (const QString& name : std::as_const(names)) {
        const QString file = dir.filePath(name + QStringLiteral(".bmp"));
        if (QFileInfo(file).isFile())
            document.m_pages.append({name, texts.pageTitle(name), file});
    }
    if (document.m_pages.isEmpty())
        throw ReportError(texts.message(QStringLiteral("14"), QDir::toNativeSeparators(source)));

    const QString resultsPath = dir.filePath(QStringLiteral("date.ini"));
    const IniDocument results = IniDocument::load(resultsPath);
    document.m_patient = results.readString(QStringLiteral("osn"), QStringLiteral("fio"), QString()).trimmed();
    document.m_operator = results.readString(QStringLiteral("osn"), QStringLiteral("fiop"), QString()).trimmed();
    const QFileInfo resultsFile(resultsPath);
    document.m_taken =
        resultsFile.exists() ? resultsFile.lastModified() : QFileInfo(document.m_pages[0].file).lastModified();
    return document;
}

QString ReportDocument::title() const
{
    const QString when = m_taken.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    return m_patient.isEmpty() ? when : m_patient + QStringLiteral(", ") + when;
}

QString ReportDocument::fileName() const
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString patient = m_patient;
    patient.replace(unsafe, QStringLiteral("_"));
    const QString when = m_taken.toString(QStringLiteral("yyyy-MM-dd HH-mm"));
    return (patient.isEmpty() ? when : patient + QLatin1Char(' ') + when) + QStringLiteral(".pdf");
}

QImage ReportDocument::image(int index) const
{
    QImageReader reader(m_pages.value(index).file);
    return reader.read();
}
