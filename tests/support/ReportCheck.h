#pragma once

#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What the report's tests share: the poppler tools that read a PDF back, and pages drawn like
// the generators draw them.
namespace report_test {

// Standard output of a poppler tool (pdfinfo, pdftotext, pdfimages ...).
inline QString poppler(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The value of one field of pdfinfo.
inline QString pdfInfo(const QString& pdf, const QString& field)
{
    for (const QString& line : poppler("pdfinfo", {pdf}).split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}

// The rows of a page that carry ink inside its body (left of the frame line excluded), as
// runs [first, last].
inline std::vector<std::pair<int, int>> inkBands(const QImage& page)
{
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        bool ink = false;
        for (int x = 60; x < rgb.width() - 40 && !ink; ++x)
            ink = row[x] != row[rgb.width() - 1];
        if (!ink)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

// True when the row is inside a band, so that a sheet starting there splits it.
inline bool splitsBand(const std::vector<std::pair<int, int>>& bands, int row)
{
    for (const auto& band : bands)
        if (band.first < row && row <= band.second)
            return true;
    return false;
}

// A list page grown past one sheet, as the list pages draw it: the template's body frame,
// rows of text at 20 pt and a framed chart; a text line and the chart lie across where a
// plain cut at the sheet's height would fall.
inline QImage tallListPage(int naiveCut)
{
    QImage page(1654, naiveCut * 2 + 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.fillRect(0, 0, page.width(), 150, QColor(0x2f, 0x6f, 0x9f));
    painter.setPen(QColor(0xc0, 0xc0, 0xc0));
    painter.drawLine(20, 150, 20, 2338);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(27);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int step = 27;
    const int chartTop = naiveCut * 2 - 200;
    // One line starts 10 rows above the plain cut, so that the cut would run through it.
    int first = naiveCut - 10;
    while (first - step > 200)
        first -= step;
    for (int y = first; y + step < page.height() - 20; y += step) {
        if (y + step > chartTop - 30 && y < chartTop + 420)
            continue;
        painter.drawText(QRect(80, y, 1500, step), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("Строка %1 — йогурт, щавель, рыба: рекомендация по питанию").arg(y));
    }
    painter.setPen(Qt::black);
    painter.drawRect(100, chartTop, 1200, 400);
    for (int bar = 0; bar < 10; ++bar)
        painter.fillRect(150 + bar * 110, chartTop + 390 - bar * 35, 60, bar * 35, QColor(0x5b, 0x7f, 0x3a));
    return page;
}

// A result folder as a primary run leaves it: the shipped templates as its seven pages and a
// results file naming the patient and the operator. Returns false when a template is missing.
inline bool writePrimaryPages(const QString& folder)
{
    QDir().mkpath(folder);
    for (const char* page : {"lex1", "lex2", "poz1", "poz2", "rec1", "rec2", "nazn1"})
        if (!zip::extractOne(QStringLiteral(ZENTOR_STATION_DIR "/img/shablon.imz"),
                             QStringLiteral("%1.bmp").arg(QLatin1String(page)), folder, nullptr))
            return false;
    QFile results(QDir(folder).filePath(QStringLiteral("date.ini")));
    return results.open(QIODevice::WriteOnly)
        && results.write(QStringLiteral("[osn]\nfio=Орлова Вера\nfiop=Иванов Иван\n").toUtf8()) > 0;
}

} // namespace report_test
