/*
 * Checks bmp::write and bmp::read against Qt's own BMP handling. Writes of random RGB32 images at
 * several sizes and resolutions must match QImage::save byte for byte. Reads of stored files must
 * match Qt's decoding, converted to RGB32. They cover bottom-up and top-down 24-bit data, palette
 * and 32-bit bitmaps, a PNG under a .bmp name, a truncated file, an empty file and a missing path.
 * The helpers build deterministic images and hand-made byte variants, and the fixture stores each
 * variant in its own temporary file.
 */
#include "station/pages/BmpFile.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QImage randomImage(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    // The seed comes from the size, so each size gives the same pixels on every run. For 7x5 it is
    // 7*7919+5 = 55438.
    QRandomGenerator random(quint32(width * 7919 + height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray qtBmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Qt's bytes with the rows stored top-down, as some programs write them.
QByteArray topDown(const QImage& image)
{
    QByteArray bytes = qtBmp(image);
    const int height = image.height();
    // 24-bit rows are padded to a multiple of 4 bytes. Width 7 gives 21 bytes, padded to 24.
    const qsizetype stride = (qsizetype(image.width()) * 3 + 3) & ~qsizetype(3);
    // The 14-byte file header plus the 40-byte info header are kept, and the pixel rows start at
    // offset 54.
    QByteArray flipped = bytes.left(54);
    for (int y = height - 1; y >= 0; --y)
        flipped += bytes.mid(54 + stride * y, stride);
    // Offset 22 (14+8) is the info header's height field. A negative height marks rows stored
    // top-down.
    qToLittleEndian<qint32>(-height, flipped.data() + 22);
    return flipped;
}

class BmpFile : public ::testing::Test {
protected:
    QString store(const QByteArray& bytes)
    {
        // Each call makes a new numbered file (1.bmp, 2.bmp, and so on), so cases never overwrite
        // each other.
        const QString path = dir.filePath(QString::number(++files) + ".bmp");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    int files = 0;
};

// Every width pads its rows differently; the page's resolution goes into the header.
TEST_F(BmpFile, PagesAreWrittenByteForByteAsQtWritesThem)
{
    struct Case {
        int width;
        int height;
        int dotsPerMeter; // 0: the image's own
    };
    // Widths 1 to 5 give 3, 6, 9, 12 and 15 bytes per row, so padding of 1, 2, 3, 0 and 1 bytes is
    // covered.
    const Case cases[] = {{1, 1, 0}, {2, 3, 0}, {3, 2, 3780}, {4, 5, 3780}, {5, 4, 11811}, {1654, 40, 3780}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        QImage image = randomImage(c.width, c.height);
        if (c.dotsPerMeter) {
            image.setDotsPerMeterX(c.dotsPerMeter);
            image.setDotsPerMeterY(c.dotsPerMeter);
        }
        const QString path = dir.filePath("page.bmp");
        ASSERT_TRUE(bmp::write(image, path));
        EXPECT_EQ(fileBytes(path), qtBmp(image));
    }
}

// What the pages read is what Qt reads, for the bitmaps this reader decodes itself and for the
// forms it leaves to Qt (a cut-off file too).
TEST_F(BmpFile, PicturesReadAsQtReadsThem)
{
    const QImage page = randomImage(7, 5);
    const QImage withAlpha = randomImage(6, 4, QImage::Format_ARGB32);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "PNG");
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        QImage expected;
    };
    const Case cases[] = {
        {"24-bit, bottom-up", qtBmp(page), page},
        {"24-bit, top-down", topDown(page), page},
        {"8-bit with a palette", qtBmp(page.convertToFormat(QImage::Format_Indexed8)),
         QImage::fromData(qtBmp(page.convertToFormat(QImage::Format_Indexed8))).convertToFormat(QImage::Format_RGB32)},
        {"32-bit", qtBmp(withAlpha), QImage::fromData(qtBmp(withAlpha)).convertToFormat(QImage::Format_RGB32)},
        {"a PNG named .bmp", png, page},
        {"cut off", qtBmp(page).left(80), QImage::fromData(qtBmp(page).left(80))},
        {"no file at all", QByteArray(), QImage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage read = bmp::read(store(c.bytes));
        // Null or not must match first. Null cases are then skipped, since there are no pixels to
        // compare.
        ASSERT_EQ(read.isNull(), c.expected.isNull());
        if (read.isNull())
            continue;
        EXPECT_EQ(read.format(), QImage::Format_RGB32);
        EXPECT_EQ(read, c.expected.convertToFormat(QImage::Format_RGB32));
    }
    // A path that was never written also reads as a null image.
    EXPECT_TRUE(bmp::read(dir.filePath("missing.bmp")).isNull());
}

} // namespace
