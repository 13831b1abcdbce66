/*
 * Reads and writes uncompressed 24-bit Windows bitmaps directly between file bytes and RGB32
 * images. read falls back to Qt's loader for any other form, and write hands any image that is not
 * RGB32 to Qt's BMP writer. Rows are padded to four bytes, and files are written bottom-up.
 */
#include "station/pages/BmpFile.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace bmp {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

quint32 le32(const uchar* p) { return qFromLittleEndian<quint32>(p); }
quint16 le16(const uchar* p) { return qFromLittleEndian<quint16>(p); }

// Rows of 24-bit pixels padded to four bytes.
qsizetype rowBytes(int width) { return (qsizetype(width) * 3 + 3) & ~qsizetype(3); }

// Uncompressed 24-bit bitmaps, bottom-up or top-down; null for anything else.
QImage decode24(const QByteArray& bytes)
{
    // Rejects files shorter than the 14-byte file header plus the 40-byte info header, or without
    // the "BM" signature.
    if (bytes.size() < kFileHeader + kInfoHeader || !bytes.startsWith("BM"))
        return QImage();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 offset = le32(data + 10);
    const quint32 infoSize = le32(data + 14);
    const auto width = qint32(le32(data + 18));
    const auto height = qint32(le32(data + 22));
    // Accepts only one plane, 24 bits, no compression and a positive width. Height may be
    // negative, but not the minimum qint32, whose negation overflows.
    if (infoSize < quint32(kInfoHeader) || le16(data + 26) != 1 || le16(data + 28) != 24 || le32(data + 30) != 0
        || width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return QImage();
    const int rows = height < 0 ? -height : height;
    const qsizetype stride = rowBytes(width);
    // 64-bit arithmetic keeps offset plus all rows within the bytes read.
    if (qint64(offset) + qint64(stride) * rows > bytes.size())
        return QImage();
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    image.setDotsPerMeterX(int(le32(data + 38)));
    image.setDotsPerMeterY(int(le32(data + 42)));
    for (int y = 0; y < rows; ++y) {
        // A positive height stores rows bottom-up, so image row y reads file row rows-1-y; a
        // negative height reads them in order. Pixels are stored blue, green, red and packed with
        // opaque alpha.
        const uchar* in = data + offset + stride * (height > 0 ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = 0xFF000000u | (quint32(in[2]) << 16) | (quint32(in[1]) << 8) | in[0];
    }
    return image;
}

void put32(uchar* p, quint32 value) { qToLittleEndian(value, p); }
void put16(uchar* p, quint16 value) { qToLittleEndian(value, p); }

} // namespace

QImage read(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = in.readAll();
    QImage image = decode24(bytes);
    if (image.isNull())
        image.loadFromData(bytes);
    // The fallback may yield another format, so every result is converted to RGB32.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

bool write(const QImage& image, const QString& file)
{
    if (image.format() != QImage::Format_RGB32)
        return image.save(file, "BMP");
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = rowBytes(width);
    // Each row is padded to four bytes: width 5 takes (15+3)&~3 = 16 bytes, width 4 takes 12.
    const qsizetype pixels = stride * height;
    QByteArray bytes(kFileHeader + kInfoHeader + pixels, '\0');
    auto* data = reinterpret_cast<uchar*>(bytes.data());
    data[0] = 'B';
    data[1] = 'M';
    put32(data + 2, quint32(bytes.size()));
    put32(data + 10, kFileHeader + kInfoHeader);
    put32(data + 14, kInfoHeader);
    put32(data + 18, quint32(width));
    put32(data + 22, quint32(height));
    put16(data + 26, 1);
    put16(data + 28, 24);
    put32(data + 34, quint32(pixels));
    // As Qt writes them: 2834 (72 dpi) when the image has no resolution.
    put32(data + 38, quint32(image.dotsPerMeterX() ? image.dotsPerMeterX() : 2834));
    put32(data + 42, quint32(image.dotsPerMeterY() ? image.dotsPerMeterY() : 2834));
    // Rows are written bottom-up to match the positive height in the header.
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
        uchar* out = data + kFileHeader + kInfoHeader + stride * y;
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = uchar(qBlue(in[x]));
            out[1] = uchar(qGreen(in[x]));
            out[2] = uchar(qRed(in[x]));
        }
    }
    QFile out(file);
    // Succeeds only if the file opens, every byte is written and the flush succeeds.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size() && out.flush();
}

} // namespace bmp
