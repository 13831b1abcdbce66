/*
 * Rounds and formats doubles by first turning each one into its exact decimal digits, so that
 * rounding half to even works on the true value and not on a binary approximation. roundedText
 * scales those digits to the wanted decimals, rounds the dropped tail and rebuilds a fixed text,
 * which the rounding, currency, page and padded helpers parse back or trim. Currency amounts are
 * integers of ten-thousandths converted through that same text. The date, file-stamp and size
 * helpers build fixed-layout texts from Qt date types and byte counts.
 */
#include "common/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numtext {

namespace {

// The exact value of a double as decimal digits: |value| = digits × 10^exponent. Every finite
// double has a finite decimal expansion of at most 767 significant digits, so rounding on these
// digits decides ties exactly (0.125 is a tie, 2.675 as a double lies below it).
struct ExactDecimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

constexpr int kMantissaDigits = 800;

// to_chars with precision 800 prints d.ddd…e±xx; the first digit plus the 800 after the point form
// the integer digits, and the printed exponent less 800 scales them back. Example: 0.125 prints as
// 1.25, then zeros, then e-01, so digits is 125 followed by 798 zeros and exponent is -801.
ExactDecimal exactDecimal(double value)
{
    std::array<char, kMantissaDigits + 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific, kMantissaDigits);
    const std::string text(buffer.data(), result.ptr);
    const auto e = text.find('e');
    ExactDecimal out;
    out.negative = std::signbit(value);
    out.digits = text.substr(0, 1) + text.substr(2, e - 2);
    out.exponent = std::stoi(text.substr(e + 1)) - kMantissaDigits;
    return out;
}

bool isZero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

std::string incremented(std::string digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return '1' + digits;
}

// Drops the last `count` digits (count > 0), rounding half to even on what was dropped.
std::string dropRounded(std::string digits, std::size_t count)
{
    // Padding to count digits leaves kept empty when every digit is dropped; base is then "0",
    // which rounds up to 1 only past a half.
    if (digits.size() < count)
        digits.insert(0, count - digits.size(), '0');
    const std::string kept = digits.substr(0, digits.size() - count);
    const char first = digits[kept.size()];
    const bool restNonZero = !isZero(digits.substr(kept.size() + 1));
    const bool keptOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
    // A tie goes to the even neighbour: with kept 12 and a dropped 500…0 the result stays 12,
    // while with kept 13 it becomes 14.
    const bool up = first > '5' || (first == '5' && (restNonZero || keptOdd));
    const std::string base = kept.empty() ? std::string("0") : kept;
    return up ? incremented(base) : base;
}

// |value| rounded to `decimals` decimals: the digits of |value| × 10^decimals.
std::string scaledDigits(const ExactDecimal& exact, int decimals)
{
    // drop counts the exact digits that lie below the wanted last decimal; zero or less means
    // there are none, and zeros are appended instead. Example: 0.125 at 2 decimals gives drop 799
    // and, by the tie rule, the digits 12.
    const int drop = -decimals - exact.exponent;
    if (drop <= 0)
        return exact.digits + std::string(static_cast<std::size_t>(-drop), '0');
    return dropRounded(exact.digits, static_cast<std::size_t>(drop));
}

// Without leading zeros, but at least `length` digits long (zeros added on the left).
std::string normalized(const std::string& digits, std::size_t length)
{
    const auto first = digits.find_first_not_of('0');
    std::string out = first == std::string::npos ? std::string() : digits.substr(first);
    if (out.size() < length)
        out.insert(0, length - out.size(), '0');
    return out;
}

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The value rounded half to even to `decimals` (>= 0) decimals, with exactly that many decimals.
// A result of zero carries no sign.
QString roundedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    decimals = std::max(decimals, 0);
    const ExactDecimal exact = exactDecimal(value);
    const std::string digits = normalized(scaledDigits(exact, decimals), static_cast<std::size_t>(decimals) + 1);
    const std::string whole = digits.substr(0, digits.size() - decimals);
    const std::string fraction = digits.substr(whole.size());
    // Testing the rounded digits rather than the input keeps -0.001 at 2 decimals from showing as
    // -0.00.
    std::string text = exact.negative && !isZero(digits) ? "-" : "";
    text += whole;
    if (decimals > 0)
        text += '.' + fraction;
    return QString::fromLatin1(text.c_str());
}

QString withoutTrailingZeros(QString text)
{
    if (!text.contains(QLatin1Char('.')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

qint64 saturatedInteger(const QString& text, double value)
{
    bool ok = false;
    const qint64 result = text.toLongLong(&ok);
    if (ok)
        return result;
    // toLongLong fails on the NAN and INF texts and on values outside qint64, which clamp to the
    // nearer limit; NaN gives 0.
    if (std::isnan(value))
        return 0;
    return value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

QString digits2(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

} // namespace

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return roundedText(value, decimals).toDouble();
}

qint64 roundHalfEvenToInt(double value) { return saturatedInteger(roundedText(value, 0), value); }

qint64 toCurrency(double value)
{
    // Four decimals with the point removed count ten-thousandths: 1.23456 rounds to 1.2346, which
    // reads as 12346.
    const QString text = roundedText(value, 4).remove(QLatin1Char('.'));
    return saturatedInteger(text, value);
}

double fromCurrency(qint64 tenThousandths) { return currencyText(tenThousandths).toDouble(); }

QString currencyText(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    const auto raw = static_cast<quint64>(tenThousandths);
    // Negating in unsigned arithmetic also covers the qint64 minimum, whose magnitude has no
    // signed form. Example: -12345 gives 1.2345 and then -1.2345, and 50000 gives 5.0000, trimmed
    // to 5.
    const quint64 magnitude = negative ? 0 - raw : raw;
    QString text = QString::number(magnitude / 10000) + QLatin1Char('.')
        + QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + withoutTrailingZeros(text);
}

QString fourDecimal(double value) { return currencyText(toCurrency(value)); }

QString fixed(double value, int width, int decimals)
{
    return roundedText(value, decimals).rightJustified(width, QLatin1Char(' '));
}

QString scientific(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value).rightJustified(23, QLatin1Char(' '));
    constexpr std::size_t kSignificant = 15;
    const ExactDecimal exact = exactDecimal(value);
    std::string digits = normalized(exact.digits, 0);
    int exponent = exact.exponent;
    // Zero has no significant digits, so it gets fifteen zeros and an exponent that shows as
    // E+0000.
    if (digits.empty()) {
        digits = std::string(kSignificant, '0');
        exponent = -static_cast<int>(kSignificant - 1);
    } else if (digits.size() > kSignificant) {
        exponent += static_cast<int>(digits.size() - kSignificant);
        digits = dropRounded(digits, digits.size() - kSignificant);
        // Rounding up an all-9 prefix adds a digit, as 999 becomes 1000; the last zero is dropped
        // and the exponent grows by one to keep 15 digits.
        if (digits.size() > kSignificant) {
            digits.pop_back();
            ++exponent;
        }
    } else {
        exponent -= static_cast<int>(kSignificant - digits.size());
        digits.append(kSignificant - digits.size(), '0');
    }
    // The digits stand for d.ddd… × 10^shown, so shown is exponent plus the 14 digits after the
    // point. Sign, first digit, point, 14 digits, E, exponent sign and four exponent digits make
    // up the 23 characters that the non-finite texts are padded to.
    const int shown = exponent + static_cast<int>(kSignificant - 1);
    const QString sign = exact.negative && !isZero(digits) ? QStringLiteral("-") : QStringLiteral(" ");
    return sign + QChar::fromLatin1(digits[0]) + QLatin1Char('.') + QString::fromLatin1(digits.substr(1).c_str())
        + QLatin1Char('E') + (shown < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QString::number(std::abs(shown)).rightJustified(4, QLatin1Char('0'));
}

QString shortest(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return QStringLiteral("0");
    std::array<char, 400> buffer{};
    // With no precision given, to_chars writes the shortest digits that read back as the same
    // double, in plain notation with no exponent.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString pageDecimal(double value) { return withoutTrailingZeros(roundedText(value, 4)); }

QString serverDateTimeText(const QString& serverText)
{
    const QDateTime when = QDateTime::fromString(serverText.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return when.isValid() ? dateTimeText(when) : serverText;
}

QString dateTimeText(const QDateTime& when) { return when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

QString dateText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return digits2(date.day()) + QLatin1Char('.') + digits2(date.month()) + QLatin1Char('.')
        + QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

QString sqlDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char('.') + digits2(date.month())
        + QLatin1Char('.') + digits2(date.day());
}

QString fileStamp(const QDateTime& when)
{
    if (!when.isValid())
        return QString();
    const QDateTime local = when.toLocalTime();
    const QTime time = local.time();
    // File times count in whole seconds here; a time within the first second of the day is
    // midnight and, as in the date-and-time text, has no time part.
    QString text = dateText(local.date());
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += QLatin1Char(' ') + digits2(time.hour()) + QLatin1Char(':') + digits2(time.minute()) + QLatin1Char(':')
            + digits2(time.second());
    text.remove(QLatin1Char('.'));
    text.remove(QLatin1Char(':'));
    // Once the separators are gone the text is ddMMyyyy, then " hhmmss" when there is a time; the
    // pieces reorder it to yyyyMMdd plus the next five characters, " hhmm", so the seconds only
    // decide whether a time appears.
    return text.mid(4, 4) + text.mid(2, 2) + text.mid(0, 2) + text.mid(8, 5);
}

QString kibibytes(qint64 bytes) { return pageDecimal(static_cast<double>(bytes) / 1024.0); }

QString formatSize(qint64 bytes)
{
    // The quotient is an exact decimal, so it is rounded in integers: halves go up, as a
    // two-decimal format of the exact value does.
    const auto scaled = [bytes](qint64 unit, const char* suffix) {
        qint64 whole = bytes / unit;
        // Adding unit / 2 before dividing rounds halves up: 1536 bytes gives 536 * 100 + 500 =
        // 54100, which divided by 1000 is 54, so 1.54 Kb.
        qint64 hundredths = ((bytes % unit) * 100 + unit / 2) / unit;
        // 1999 bytes gives 100 hundredths, which carry into the whole part as 2.00 Kb.
        if (hundredths == 100) {
            ++whole;
            hundredths = 0;
        }
        return QString::number(whole) + QLatin1Char('.') + digits2(static_cast<int>(hundredths))
            + QLatin1String(suffix);
    };
    if (bytes >= 1000000)
        return scaled(1000000, " Mb");
    if (bytes >= 1000)
        return scaled(1000, " Kb");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

} // namespace numtext
