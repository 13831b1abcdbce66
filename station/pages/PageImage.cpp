#include "station/pages/PageImage.h"

#include "station/pages/PageError.h"
#include "station/pages/TextBlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

QColor PageImage::windowsColor(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void PageImage::load(const QString& file)
{
    QImage loaded;
    if (!loaded.load(file))
        throw PageError(QStringLiteral("Cannot open the picture %1").arg(QDir::toNativeSeparators(file)));
    m_image = loaded.convertToFormat(QImage::Format_RGB32);
    if (m_record)
        m_record->pages.emplace_back().templ = QFileInfo(file).fileName();
}

void PageImage::save(const QString& file) const
{
    const QString temporary = file + QStringLiteral(".part");
    QFile::remove(temporary);
    if (!m_image.save(temporary, "BMP"))
        throw PageError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(file)));
    QFile::remove(file);
    if (!QFile::rename(temporary, file))
        throw PageError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(file)));
    if (m_record)
        m_record->current().output = QFileInfo(file).fileName();
}

void PageImage::setFont(const QString& face, int points, bool bold, quint32 colour)
{
    m_face = face;
    m_points = points;
    m_bold = bold;
    setColour(colour);
}

void PageImage::setBold(bool bold) { m_bold = bold; }

std::optional<int> PageImage::drawTextBlock(int x, int y, int width, int alignment, const QString& text)
{
    const QFont font = textblock::pageFont(m_face, m_points, m_bold);
    const textblock::Layout block = textblock::layout(font, m_points, x, y, width, alignment, text);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(windowsColor(m_colour));
    const int ascent = QFontMetrics(font).ascent();
    for (const textblock::Line& line : block.lines)
        painter.drawText(QPoint(line.x, line.y + ascent), line.text);
    if (m_record)
        m_record->current().texts.push_back({text, x, y, width, alignment, m_face, m_points, m_bold, m_colour});
    return block.count;
}

void PageImage::drawTextBlock(int x, int y, int width, int alignment, const QString& text, int& count)
{
    if (const std::optional<int> lines = drawTextBlock(x, y, width, alignment, text))
        count = *lines;
}

void PageImage::growPage(int pixels)
{
    if (pixels <= 0 || m_image.isNull())
        return;
    QImage grown(m_image.width(), m_image.height() + pixels, m_image.format());
    grown.fill(Qt::white);
    QPainter painter(&grown);
    painter.drawImage(0, 0, m_image);
    painter.end();
    m_image = grown;
    if (m_record)
        m_record->current().growth.push_back(pixels);
}

void PageImage::dottedRule(int y)
{
    QPainter painter(&m_image);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawLine(1, y, m_image.width() - 1, y);
    if (m_record)
        m_record->current().rules.push_back(y);
}

void PageImage::paste(const QImage& picture, int x, int y)
{
    QPainter painter(&m_image);
    painter.drawImage(QRect(x, y, picture.width(), picture.height()), picture);
}

QImage PageImage::readPicture(const QString& file)
{
    QImage picture;
    if (!picture.load(file))
        throw PageError(QStringLiteral("Cannot open the picture %1").arg(QDir::toNativeSeparators(file)));
    return picture;
}

void PageImage::pastePicture(const QString& file, int x, int y)
{
    paste(readPicture(file), x, y);
    if (m_record)
        m_record->current().pictures.push_back({QFileInfo(file).fileName(), x, y});
}

void PageImage::pasteChart(const QString& scratchFile, const ChartLook& look, int x, int y)
{
    paste(readPicture(scratchFile), x, y);
    if (m_record)
        m_record->current().charts.push_back({look, x, y});
}
