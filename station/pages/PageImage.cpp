#include "station/pages/PageImage.h"

#include "station/pages/BmpFile.h"
#include "station/pages/PageError.h"
#include "station/pages/TextBlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

QColor PageImage::windowsColor(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void PageImage::load(const QString& file)
{
    m_image = bmp::read(file);
    if (m_image.isNull())
        throw PageError(QStringLiteral("Cannot open the picture %1").arg(QDir::toNativeSeparators(file)));
    m_pixels.reset();
    m_capacityRows = 0;
    if (m_record)
        m_record->pages.emplace_back().templ = QFileInfo(file).fileName();
}

void PageImage::save(const QString& file) const
{
    const QString temporary = file + QStringLiteral(".part");
    QFile::remove(temporary);
    if (!bmp::write(m_image, temporary))
        throw PageError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(file)));
    QFile::remove(file);
    if (!QFile::rename(temporary, file))
        throw PageError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(file)));
    if (m_record)
        m_record->current().output = QFileInfo(file).fileName();
    if (m_saved)
        m_saved(file);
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

// List pages grow a row at a time, tens of times per page. The pixels live in a buffer with room
// to spare, grown by half at a time, so a growth usually only whitens the new rows instead of
// copying the whole page.
void PageImage::growPage(int pixels)
{
    if (pixels <= 0 || m_image.isNull())
        return;
    const int width = m_image.width();
    const int height = m_image.height() + pixels;
    const qsizetype rowBytes = m_image.bytesPerLine();
    // Only an image that alone works on the buffer may grow in place: a copy handed out earlier
    // would see later drawings, and drawing while a copy existed moved the image off the buffer.
    const bool inPlace =
        m_pixels && height <= m_capacityRows && m_image.isDetached() && m_image.constBits() == m_pixels.get();
    if (!inPlace) {
        const int capacity = std::max(height, m_image.height() + m_image.height() / 2);
        std::shared_ptr<uchar[]> grown(new uchar[size_t(rowBytes) * size_t(capacity)]);
        std::memcpy(grown.get(), m_image.constBits(), size_t(rowBytes) * size_t(m_image.height()));
        m_pixels = std::move(grown);
        m_capacityRows = capacity;
    }
    uchar* bits = m_pixels.get();
    std::memset(bits + rowBytes * m_image.height(), 0xFF, size_t(rowBytes) * size_t(pixels));
    // Every image on the buffer keeps it alive, also copies that outlive a move to a larger one.
    m_image = QImage(
        bits, width, height, rowBytes, QImage::Format_RGB32,
        [](void* owner) { delete static_cast<std::shared_ptr<uchar[]>*>(owner); },
        new std::shared_ptr<uchar[]>(m_pixels));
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

void PageImage::pasteChart(const QImage& chart, const ChartLook& look, int x, int y)
{
    paste(chart, x, y);
    if (m_record)
        m_record->current().charts.push_back({look, x, y});
}
