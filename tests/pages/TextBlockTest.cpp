// Drawing operations of the page bitmap: text blocks, growth, rules.
#include "station/pages/TextBlock.h"
#include "PageWorld.h"
#include "station/pages/PageImage.h"

#include <QFontMetrics>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pages are loaded from a file, so a white BMP of the wanted size is first written into a
// temporary folder, which is removed when the function returns.
PageImage blankPage(int width = 400, int height = 300)
{
    TestApplication::ensure();
    QImage white(width, height, QImage::Format_RGB32);
    white.fill(Qt::white);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("blank.bmp"));
    white.save(file, "BMP");
    PageImage page;
    page.load(file);
    page.setFont(QStringLiteral("Arial"), 12, false, 0);
    return page;
}

// Leftmost and rightmost non-white columns and lowest non-white row.
struct Ink {
    // -1 marks a picture with no ink at all.
    int left = -1, right = -1, bottom = -1;
};
Ink ink(const QImage& image)
{
    Ink result;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                result.left = result.left < 0 ? x : std::min(result.left, x);
                result.right = std::max(result.right, x);
                result.bottom = std::max(result.bottom, y);
            }
    return result;
}

TEST(TextBlock, LineStepIsTheCharacterHeightAt96Dpi)
{
    // Points times 96 / 72, rounded: 12 gives 16, 8 gives 10.67 and so 11, and 14 gives 18.67 and
    // so 19.
    const std::pair<int, int> cases[] = {{12, 16}, {10, 13}, {9, 12}, {8, 11}, {14, 19}, {3, 4}};
    for (const auto& [points, pixels] : cases)
        EXPECT_EQ(textblock::lineStep(points), pixels) << points;
}

TEST(TextBlock, WidthZeroDrawsOneLinePastTheEdgeAndKeepsTheCount)
{
    PageImage page = blankPage(200, 100);
    const QString text = QStringLiteral("Очень длинная строка текста, которая не помещается на странице");
    // At width 0 with alignment 1 the call returns no line count.
    EXPECT_FALSE(page.drawTextBlock(10, 10, 0, 1, text).has_value());
    int count = 7;
    // At width 0 the count passed in comes back unchanged.
    page.drawTextBlock(10, 40, 0, 0, text, count);
    EXPECT_EQ(count, 7);
    const Ink drawn = ink(page.image());
    EXPECT_EQ(drawn.right, 199) << "the line runs to the right edge";
    // A second line would start 16 pixels lower, so ink ending before y 60 means a single line.
    EXPECT_LT(drawn.bottom, 40 + 16 + 4) << "one line only";
}

TEST(TextBlock, VerticalTextEmptyTextAndWrapping)
{
    PageImage page = blankPage();
    // At width 10 with alignment -1, each character gets its own line at the block's x, 16 pixels
    // below the last.
    const textblock::Layout abc = textblock::layout(textblock::pageFont("Arial", 12, false), 12, 5, 7, 10, -1, "ABC");
    ASSERT_EQ(abc.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(abc.lines[size_t(i)].text, QString(QChar('A' + i)));
        EXPECT_EQ(abc.lines[size_t(i)].x, 5);
        EXPECT_EQ(abc.lines[size_t(i)].y, 7 + 16 * i);
    }
    EXPECT_EQ(page.drawTextBlock(5, 7, 10, -1, "ABC"), 3);
    // Empty text draws nothing and counts zero lines.
    EXPECT_EQ(page.drawTextBlock(5, 7, 200, 0, QString()), 0);

    const QFont font = textblock::pageFont("Arial", 12, false);
    struct Case {
        QString text;
        int width;
        QStringList lines;
    };
    // Two words plus four pixels fit, so the third word has to move to a second line.
    const int wordWidth = QFontMetrics(font).horizontalAdvance("word word") + 4;
    const Case cases[] = {
        {"word word word", wordWidth, {"word word", "word"}},
        {"one\ntwo\r\nthree", 300, {"one", "two", "three"}},
        {"ends with a break\n", 300, {"ends with a break"}},
        {"\n\nx", 300, {"", "", "x"}},
        {"WWWWWWWWWWWWWWWWWWWW", 60, {}},
    };
    for (const Case& c : cases) {
        const QStringList lines = textblock::wrap(font, c.width, c.text);
        if (c.lines.isEmpty()) {
            EXPECT_GT(lines.size(), 2) << "a long word breaks inside";
            EXPECT_EQ(lines.join(QString()), c.text);
        } else {
            EXPECT_EQ(lines, c.lines) << c.text.toStdString();
        }
    }
}

TEST(TextBlock, CentringRoundsHalvesToEven)
{
    TestApplication::ensure();
    const QFont font = textblock::pageFont("Arial", 12, false);
    const QString text = QStringLiteral("Центр");
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // The offset is half the slack with halves rounded to even: 7 gives 3.5 and so 4, 5 gives 2.5
    // and so 2, 9 gives 4, and 11 gives 6.
    const std::pair<int, int> cases[] = {{7, 4}, {5, 2}, {9, 4}, {11, 6}, {0, 0}};
    for (const auto& [slack, shift] : cases)
        EXPECT_EQ(textblock::alignOffset(textWidth + slack, textWidth, 1), shift) << slack;
    // Drawn centred, the line is the same picture as the line drawn plainly at x + 4.
    PageImage centred = blankPage();
    PageImage plain = blankPage();
    // A slack of 47 halves to 23.5, which rounds to even 24, the shift the plain drawing uses.
    ASSERT_EQ(centred.drawTextBlock(20, 30, textWidth + 7 + 40, 1, text), 1);
    EXPECT_EQ(textblock::layout(font, 12, 20, 30, textWidth + 7 + 40, 1, text).lines[0].x, 20 + 24);
    plain.drawTextBlock(20 + 24, 30, 0, 0, text);
    EXPECT_EQ(centred.image(), plain.image());
    // Alignment 2 shifts by the whole slack, and alignment 3 not at all.
    EXPECT_EQ(textblock::alignOffset(textWidth + 7, textWidth, 2), 7);
    EXPECT_EQ(textblock::alignOffset(textWidth + 7, textWidth, 3), 0);
}

TEST(PageImageOps, GrowingTwiceKeepsTheTemplateAndAddsWhiteRows)
{
    PageImage page = blankPage(120, 80);
    page.drawTextBlock(0, 0, 0, 0, QStringLiteral("Шаблон"));
    page.dottedRule(70);
    const QImage before = page.image();
    page.growPage(30);
    page.growPage(30);
    page.growPage(0);
    // 80 template rows plus 30, 30 and 0 make 140.
    ASSERT_EQ(page.height(), 140);
    EXPECT_EQ(page.width(), 120);
    EXPECT_EQ(page.image().copy(0, 0, 120, 80), before);
    for (int y = 80; y < 140; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(page.image().pixel(x, y), qRgb(255, 255, 255));
    // The dotted rule runs from x = 1 to the width less one, black and broken.
    EXPECT_EQ(page.image().pixel(0, 70), qRgb(255, 255, 255));
    EXPECT_EQ(page.image().pixel(1, 70), qRgb(0, 0, 0));
    int black = 0;
    for (int x = 0; x < 120; ++x)
        black += page.image().pixel(x, 70) == qRgb(0, 0, 0);
    EXPECT_GT(black, 20);
    EXPECT_LT(black, 100);
}

// Growth reuses spare rows of the page's pixels; copies of the page taken between growths and
// drawings keep what they showed, and the page keeps every drawing made on it.
TEST(PageImageOps, CopiesTakenBetweenGrowthsAndDrawingsKeepTheirContent)
{
    PageImage page = blankPage(60, 40);
    QList<QImage> copies;
    QList<QImage> expected;
    for (int step = 0; step < 12; ++step) {
        if (step % 2 == 0) {
            // QImage copies share pixels until one is written to, so each stored image is compared
            // with a deep copy taken at the same moment.
            copies << page.image();
            expected << page.image().copy();
        }
        page.growPage(step % 3 == 0 ? 40 : 5);
        page.dottedRule(2 * step);
    }
    for (qsizetype i = 0; i < copies.size(); ++i)
        EXPECT_EQ(copies[i], expected[i]) << i;
    int rules = 0;
    for (int y = 0; y < page.height(); ++y)
        rules += page.image().pixel(1, y) == qRgb(0, 0, 0);
    // The rules at y = 0, 2, …, 22 fall on distinct rows inside the first 40, so all 12 must
    // survive the later growths.
    EXPECT_EQ(rules, 12);
}

TEST(PageImageOps, WindowsColoursHaveRedInTheLowByte)
{
    EXPECT_EQ(PageImage::windowsColor(255), QColor(255, 0, 0));
    EXPECT_EQ(PageImage::windowsColor(0xFF0000), QColor(0, 0, 255));
    // The int is read as 0x00BBGGRR, so 0x336699 has red 0x99, green 0x66 and blue 0x33.
    EXPECT_EQ(PageImage::windowsColor(0x336699), QColor(0x99, 0x66, 0x33));
}

} // namespace
