/*
 * Shifts each byte by the key byte at its position modulo the key length, adding to encipher and
 * subtracting to decipher; text goes through Windows-1251 bytes both ways.
 */
#include "common/Cipher.h"

#include "common/CodePage.h"

namespace cipher {

namespace {
QByteArray shift(const QByteArray& key, const QByteArray& input, int sign)
{
    // An empty key returns the input unchanged.
    if (key.isEmpty())
        return input;
    QByteArray out(input.size(), Qt::Uninitialized);
    for (qsizetype j = 0; j < input.size(); ++j) {
        const int k = static_cast<unsigned char>(key[j % key.size()]);
        // Adding 256 keeps the sum non-negative: byte 250 with key byte 10 gives 4, and 4 minus 10
        // gives 250 back.
        out[j] = char((static_cast<unsigned char>(input[j]) + sign * k + 256) & 0xFF);
    }
    return out;
}
} // namespace

QByteArray encipher(const QByteArray& key, const QByteArray& input) { return shift(key, input, +1); }

QByteArray decipher(const QByteArray& key, const QByteArray& input) { return shift(key, input, -1); }

QString encipherText(const QString& plain, const QByteArray& key)
{
    return codepage::fromCp1251(encipher(key, codepage::toCp1251(plain)));
}

QString decipherText(const QString& stored, const QByteArray& key)
{
    return codepage::fromCp1251(decipher(key, codepage::toCp1251(stored)));
}

} // namespace cipher
