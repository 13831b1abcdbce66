/*
 * Checks the numtext helpers, which turn doubles, currency amounts, dates and byte counts into
 * text, against tables of inputs and exact expected strings. Rounding throughout is half to even
 * on the exact binary value of the double. That is why several rows use values whose double lies
 * just above or below a decimal tie.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberText, ScientificFormHas23Characters)
{
    // The 23 characters are a sign column (a space unless negative), one digit, the point, 14
    // decimals, E, the exponent sign and four exponent digits: 1+1+1+14+1+1+4 = 23. Negative zero
    // prints as zero, and 9.999999999999999 rounds up into exponent 1.
    const TextCase cases[] = {
        {0.51, " 5.10000000000000E-0001"},
        {0.0, " 0.00000000000000E+0000"},
        {-0.0, " 0.00000000000000E+0000"},
        {1.0, " 1.00000000000000E+0000"},
        {-1234.5, "-1.23450000000000E+0003"},
        {0.85 * 17 / 25, " 5.78000000000000E-0001"},
        {1e-10, " 1.00000000000000E-0010"},
        {9.999999999999999, " 1.00000000000000E+0001"},
        {123456789012345678.0, " 1.23456789012346E+0017"},
        {2.0 / 3.0, " 6.66666666666667E-0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numtext::scientific(c.value), QString::fromLatin1(c.text));
        EXPECT_EQ(numtext::scientific(c.value).size(), 23);
    }
}

TEST(NumberText, FixedFormsRoundHalfToEvenAndPadOnTheLeft)
{
    // width is a minimum: shorter text is padded with spaces on the left, and longer text, such as
    // 0.523 in a width of 4, is kept whole rather than cut.
    const struct {
        double value;
        int width;
        int decimals;
        const char* text;
    } cases
        [] =
            {
                {1.0, 4, 1, " 1.0"},          {0.5234, 4, 3, "0.523"},
                {0.125, 1, 2, "0.12"},                               // an exact tie goes to the even digit
                {0.375, 1, 2, "0.38"},        {2.675, 1, 2, "2.67"}, // the double lies below 2.675
                {0.135, 1, 2, "0.14"},                               // the double lies above 0.135
                {0.0125, 1, 3, "0.013"}, // above the tie, though 0.0125 * 1000 is exactly 12.5
                {0.0055, 1, 3, "0.005"}, // below the tie, though 0.0055 * 1000 is 5.5
                {2.5, 3, 0, "  2"},           {3.5, 1, 0, "4"},
                {-1.5, 5, 0, "   -2"},        {-0.001, 6, 2, "  0.00"},
                {12.34567, 8, 3, "  12.346"}, {0.00051, 1, 4, "0.0005"},
                {99.96, 1, 1, "100.0"},
            };
    // -0.001 at two decimals loses its minus sign as 0.00, and 99.96 at one decimal carries to
    // 100.0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numtext::fixed(c.value, c.width, c.decimals), QString::fromLatin1(c.text));
    }
}

TEST(NumberText, RoundingHalfToEvenOnTheExactValue)
{
    // Results are compared as doubles; 1.005 lies below its tie as a double and so rounds to 1.0.
    const struct {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {0.125, 2, 0.12}, {2.675, 2, 2.67}, {0.135, 2, 0.14},       {2.5, 0, 2.0},      {3.5, 0, 4.0},
        {-2.5, 0, -2.0},  {1.005, 2, 1.0},  {0.51 * 0.85, 2, 0.43}, {0.0125, 3, 0.013}, {0.0055, 3, 0.005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(numtext::roundHalfEven(c.value, c.decimals), c.rounded);
    }
    // The integer form also ties to even, so -0.5 gives 0, and 1e300 saturates at the qint64
    // maximum.
    EXPECT_EQ(numtext::roundHalfEvenToInt(2.5), 2);
    EXPECT_EQ(numtext::roundHalfEvenToInt(3.5), 4);
    EXPECT_EQ(numtext::roundHalfEvenToInt(-0.5), 0);
    EXPECT_EQ(numtext::roundHalfEvenToInt(-7.51), -8);
    EXPECT_EQ(numtext::roundHalfEvenToInt(1e300), std::numeric_limits<qint64>::max());
}

TEST(NumberText, CurrencyValuesTakeTheNearestTenThousandthWithTiesToEven)
{
    const struct {
        double value;
        qint64 tenThousandths;
        const char* text;
    } cases[] = {
        {7.1234, 71234, "7.1234"},  {12.5, 125000, "12.5"},   {3.0, 30000, "3"},
        {-0.5, -5000, "-0.5"},      {0.03125, 312, "0.0312"}, // 1/32: a tie, kept even
        {0.09375, 938, "0.0938"},                             // 3/32: a tie, up to even
        {7.12345, 71235, "7.1235"},                           // the double lies above the tie
        {-0.00004, 0, "0"},         {-0.0001, -1, "-0.0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numtext::toCurrency(c.value), c.tenThousandths);
        EXPECT_EQ(numtext::currencyText(c.tenThousandths), QString::fromLatin1(c.text));
        EXPECT_EQ(numtext::fourDecimal(c.value), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(numtext::fromCurrency(71234), 7.1234);
    EXPECT_EQ(numtext::currencyText(std::numeric_limits<qint64>::min()), "-922337203685477.5808");
}

TEST(NumberText, PageDecimalsAndShortestTexts)
{
    // pageDecimal keeps at most four decimals and drops trailing zeros, so 0.99999 rounds to
    // 1.0000 and prints as 1.
    const TextCase page[] = {
        {12.5, "12.5"},  {3.0, "3"},     {0.12344, "0.1234"}, {0.12345678, "0.1235"}, {0.03125, "0.0312"},
        {-0.00001, "0"}, {100.0, "100"}, {-7.25, "-7.25"},    {0.99999, "1"},
    };
    for (const auto& c : page) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numtext::pageDecimal(c.value), QString::fromLatin1(c.text));
    }
    // shortest gives the fewest digits that read back to the same double and never uses an
    // exponent. So 1e-7 is written out in full, and 0.1 + 0.2 needs 17 digits; the round trip
    // below checks this.
    const TextCase shortest[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {70.0, "70"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-7, "0.0000001"},
        {-12.75, "-12.75"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& c : shortest) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numtext::shortest(c.value), QString::fromLatin1(c.text));
        EXPECT_EQ(numtext::shortest(c.value).toDouble(), c.value);
    }
}

TEST(NumberText, DatesAndFileStamps)
{
    // Both date forms pad day and month to two digits, and sqlDate of an invalid date is empty.
    EXPECT_EQ(numtext::dateText(QDate(2012, 12, 25)), "25.12.2012");
    EXPECT_EQ(numtext::dateText(QDate(2024, 1, 5)), "05.01.2024");
    EXPECT_EQ(numtext::sqlDate(QDate(2024, 1, 5)), "2024.01.05");
    EXPECT_EQ(numtext::sqlDate(QDate()), "");

    // Seconds are dropped, and only exact midnight omits the hour and minute, so one second later
    // still writes 0000.
    const struct {
        QDateTime when;
        const char* stamp;
    } cases[] = {
        {QDateTime(QDate(2012, 12, 25), QTime(14, 30, 5)), "20121225 1430"},
        {QDateTime(QDate(2024, 12, 10), QTime(9, 5, 7)), "20241210 0905"},
        {QDateTime(QDate(2012, 12, 25), QTime(0, 0, 0)), "20121225"},
        {QDateTime(QDate(2012, 12, 25), QTime(0, 0, 1)), "20121225 0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(numtext::fileStamp(c.when), QString::fromLatin1(c.stamp));
    }
}

TEST(NumberText, SizeTexts)
{
    // kibibytes divides by 1024 to four decimals (999 gives 0.97558... and so 0.9756). formatSize
    // steps by 1000, and its Kb range runs on to 999999 bytes, which shows as 1000.00 Kb.
    const struct {
        qint64 bytes;
        const char* kibibytes;
        const char* size;
    } cases[] = {
        {0, "0", "0 bytes"},
        {999, "0.9756", "999 bytes"},
        {1000, "0.9766", "1.00 Kb"},
        {1024, "1", "1.02 Kb"},
        {12800, "12.5", "12.80 Kb"},
        {32, "0.0312", "32 bytes"}, // 0.03125: a tie, kept even
        {96, "0.0938", "96 bytes"},
        {999999, "976.5615", "1000.00 Kb"},
        {1500000, "1464.8438", "1.50 Mb"},
        {4560000, "4453.125", "4.56 Mb"},
        {1234567, "1205.6318", "1.23 Mb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(numtext::kibibytes(c.bytes), QString::fromLatin1(c.kibibytes));
        EXPECT_EQ(numtext::formatSize(c.bytes), QString::fromLatin1(c.size));
    }
}

} // namespace
