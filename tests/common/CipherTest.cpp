/*
 * Checks the byte cipher, the Windows-1251 conversion and SQL literal quoting. The cipher adds the
 * key byte by byte modulo 256, repeating the key along the input, and deciphering subtracts it.
 * Text enciphering is checked by round trips and one known value.
 */
#include "common/Cipher.h"
#include "common/CodePage.h"
#include "common/SqlText.h"

#include <gtest/gtest.h>

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

TEST(Cipher, AddsTheKeyModulo256AndWrapsAround)
{
    // 'q' is 0x71: 0xF0 + 0x71 = 0x161 wraps to 0x61, and deciphering 0x00 wraps below zero.
    const struct {
        QByteArray key;
        QByteArray plain;
        QByteArray enciphered;
    } cases[] = {
        {"q", QByteArray::fromHex("f0"), QByteArray::fromHex("61")},
        {"q", QByteArray::fromHex("8f"), QByteArray::fromHex("00")},
        {"qemtor", "abcdefg", QByteArray::fromHex("d2c7d0d8d4d8d8")},
        {QByteArray::fromHex("ff"), QByteArray::fromHex("0102"), QByteArray::fromHex("0001")},
    };
    // The key repeats along the input. With "qemtor", 'a'+'q' gives 0xD2, 'b'+'e' gives 0xC7, and
    // the seventh byte 'g' meets 'q' again for 0xD8. The one-byte key 0xFF turns 0x01 and 0x02
    // into 0x00 and 0x01.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain.toHex().constData());
        EXPECT_EQ(cipher::encipher(c.key, c.plain), c.enciphered);
        EXPECT_EQ(cipher::decipher(c.key, c.enciphered), c.plain);
    }
}

TEST(Cipher, RoundTripsEveryByteAndAnEmptyKeyChangesNothing)
{
    const QByteArray bytes = allBytes();
    const QByteArray enciphered = cipher::encipher(cipher::kKey, bytes);
    // The key must change at least one of the 256 bytes.
    EXPECT_NE(enciphered, bytes);
    EXPECT_EQ(cipher::decipher(cipher::kKey, enciphered), bytes);
    // An empty key leaves any input as it is, and an empty input stays empty.
    EXPECT_EQ(cipher::encipher(QByteArray(), bytes), bytes);
    EXPECT_EQ(cipher::decipher(QByteArray(), bytes), bytes);
    EXPECT_EQ(cipher::encipher(cipher::kKey, QByteArray()), QByteArray());
}

TEST(Cipher, Windows1251RoundTripsAll256Bytes)
{
    const QByteArray bytes = allBytes();
    const QString text = codepage::fromCp1251(bytes);
    // Every byte maps to its own character, so the round trip is exact.
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(codepage::toCp1251(text), bytes);
    EXPECT_EQ(codepage::toCp1251(QStringLiteral("Ёж")), QByteArray("\xA8\xE6"));
    EXPECT_EQ(codepage::fromCp1251("\xC0\xFF"), QStringLiteral("Ая"));
}

TEST(Cipher, EncipheredTextsRoundTrip)
{
    // 'a' (0x61) + 'q' (0x71) = 0xD2, which is "Т" in Windows-1251.
    EXPECT_EQ(cipher::encipherText("a"), QStringLiteral("Т"));
    const QString texts[] = {QStringLiteral("Пароль-2012"), QStringLiteral("o'neil\\x"), QStringLiteral("ёЁ №"),
                             QStringLiteral("central.example.org"), QString()};
    for (const QString& plain : texts) {
        SCOPED_TRACE(plain.toStdString());
        const QString stored = cipher::encipherText(plain);
        EXPECT_EQ(cipher::decipherText(stored), plain);
        // The stored text must also survive conversion to UTF-8 and back.
        EXPECT_EQ(cipher::decipherText(QString::fromUtf8(stored.toUtf8())), plain);
    }
}

TEST(SqlText, DoublesQuotesAndLeavesEverythingElse)
{
    const struct {
        QString value;
        QString literal;
    } cases[] = {
        {"", "''"},
        {"O'Brien", "'O''Brien'"},
        {"''", "''''''"},
        {"a\\b\\'", "'a\\b\\'''"},
        {QStringLiteral("Печень"), QStringLiteral("'Печень'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // sql::text wraps the value in single quotes and doubles each quote inside, while
        // backslashes pass through, so two quotes become six.
        EXPECT_EQ(sql::text(c.value), c.literal);
    }
    EXPECT_EQ(sql::number(qint64(-42)), "-42");
    EXPECT_EQ(sql::number(0.5), "0.5");
}

} // namespace
