#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The number and date texts of the station. Every form uses "." as the decimal separator,
// whatever the locale.
namespace numtext {

// Rounding with halves to even, to a number of decimals / to a whole number. Ties are decided on
// the exact value of the double (2.675 is stored below 2.675 and gives 2.67), decimals below zero
// count as zero, and whole numbers beyond the range of qint64 saturate.
double roundHalfEven(double value, int decimals);
qint64 roundHalfEvenToInt(double value);

// Four-decimal fixed-point values ("currency"): a count of ten-thousandths, the nearest one
// taken with ties to even.
qint64 toCurrency(double value);
double fromCurrency(qint64 tenThousandths);
// The C form: no thousands separator, at most four decimals, no trailing zeros or point
// (7.1234, 12.5, 3, -0.5).
QString currencyText(qint64 tenThousandths);
QString fourDecimal(double value); // currencyText(toCurrency(value))

// F(w:d): d decimals, right-aligned with blanks in at least w characters (1.0 in 4:1 is " 1.0").
QString fixed(double value, int width, int decimals);
// The 23-character scientific form: sign position (blank or "-"), one digit, ".", 14 digits,
// "E", exponent sign and four digits (0.51 gives " 5.10000000000000E-0001").
QString scientific(double value);
// The shortest decimal text that reads back as the same double ("0" for zero).
QString shortest(double value);
// The decimal text of the pages: rounded to 4 decimals (halves to even), no trailing zeros.
QString pageDecimal(double value);

// dd.MM.yyyy, and yyyy.MM.dd as dates are written inside statements.
QString dateText(const QDate& date);
QString sqlDate(const QDate& date);
// A date and time as the station shows them everywhere: "dd.MM.yyyy hh:mm:ss".
QString dateTimeText(const QDateTime& when);
// A server's date and time ("yyyy-MM-dd hh:mm:ss") in that form;
// a text in any other form is shown as it is.
QString serverDateTimeText(const QString& serverText);
// The stamp made from a file's time: "dd.MM.yyyy HH:mm:ss" (no time part at exactly midnight),
// without "." and ":", reordered as characters 5-8, 3-4, 1-2, 9-13 ("20121225 1430"). The time is
// taken in local time; an invalid one gives an empty text.
QString fileStamp(const QDateTime& when);

// A byte count as kibibytes, four decimals without trailing zeros ("12.5" for 12800 bytes).
QString kibibytes(qint64 bytes);
// The download progress size text of the updater.
QString formatSize(qint64 bytes);

} // namespace numtext
