/*
 * Renders the report's sheets into an in-memory PDF with QPdfWriter. Then it appends an
 * incremental update carrying an information dictionary with title, author and creation time, and
 * writes the result through QSaveFile. write runs render and then withInfo, in that order.
 */
#include "station/report/ReportPdf.h"

#include "station/report/ReportSheets.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace report_pdf {

namespace {

// A PDF text string: UTF-16 big-endian with its byte-order mark, in hex.
QByteArray pdfText(const QString& text)
{
    // Starts with the byte-order mark, then each UTF-16 unit as high byte then low byte, so "A"
    // becomes <FEFF0041>.
    QByteArray bytes("\xfe\xff");
    for (const QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xff);
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray lastMatch(const QByteArray& pdf, const QRegularExpression& pattern)
{
    QByteArray found;
    // Keeps the capture of the last match, because after incremental updates the latest trailer is
    // the one in force. The Latin-1 round trip keeps every byte unchanged.
    for (auto it = pattern.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        found = it.next().captured(1).toLatin1();
    return found;
}

QByteArray render(const ReportDocument& document, const ReportTexts& texts, int* sheetCount)
{
    const ReportSheets sheets(document, texts);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is destroyed before the buffer's data is taken.
        QPdfWriter writer(&buffer);
        writer.setTitle(document.title());
        writer.setCreator(QStringLiteral("zentor"));
        sheets.paint(writer);
    }
    *sheetCount = int(sheets.sheets().size());
    return buffer.data();
}

} // namespace

QByteArray withInfo(const QByteArray& pdf, const QString& title, const QString& author)
{
    // The trailer and the cross-reference offset sit at the end of the file.
    const QByteArray tail = pdf.right(4096);
    const QByteArray previous = lastMatch(tail, QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")));
    const QByteArray size = lastMatch(tail, QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")));
    const QByteArray root = lastMatch(tail, QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")));
    // If the last 4 KB lacks any of the three markers, the PDF is returned unchanged.
    if (previous.isEmpty() || size.isEmpty() || root.isEmpty())
        return pdf;
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const qint64 infoOffset = out.size();
    // The new object takes number /Size, the first free one. With /Size 12 it becomes "12 0 obj"
    // and the new trailer's /Size is 13.
    out += size + " 0 obj\n<<\n/Title " + pdfText(title) + "\n/Author " + pdfText(author)
        + "\n/Creator (zentor)\n/Producer (zentor)\n/CreationDate (D:"
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")\n>>\nendobj\n";
    const qint64 xrefOffset = out.size();
    // A cross-reference section with one entry: a ten-digit offset, generation 00000 and "n", 20
    // bytes with its line end. /Prev below links to the previous section so earlier objects stay
    // reachable.
    out += "xref\n" + size + " 1\n" + QByteArray::number(infoOffset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(size.toInt() + 1) + "\n/Root " + root + "\n/Info " + size
        + " 0 R\n/Prev " + previous + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return out;
}

int write(const ReportDocument& document, const ReportTexts& texts, const QString& path)
{
    int sheetCount = 0;
    const QByteArray pdf = withInfo(render(document, texts, &sheetCount), document.title(), document.operatorName());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw ReportError(texts.message(QStringLiteral("15"), QDir::toNativeSeparators(path)) + QLatin1Char('\n')
                          + file.errorString());
    return sheetCount;
}

} // namespace report_pdf
