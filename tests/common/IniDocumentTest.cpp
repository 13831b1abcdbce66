/*
 * Tests IniDocument and the ini helpers that read or write one key in a file. Section and key
 * names match without regard to case, and reads fall back to a default. Writes keep the order and
 * spelling of each name's first appearance. Files load as UTF-8 or UTF-16 according to their byte
 * order mark, and a loaded UTF-16 LE file saves back byte for byte.
 */
#include "common/IniDocument.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(IniDocument, NamesCompareWithoutCaseAndMissingValuesGiveDefaults)
{
    const IniDocument doc = IniDocument::fromBytes("[Osn]\r\nSred=7.5\r\nkol=12\r\nbad=12x\r\n");
    EXPECT_EQ(doc.readString("OSN", "SRED", "-"), "7.5");
    EXPECT_EQ(doc.readString("osn", "missing", "def"), "def");
    EXPECT_EQ(doc.readString("nosection", "sred", "def"), "def");
    EXPECT_EQ(doc.readInteger("Osn", "KOL", -1), 12);
    // A value that is not wholly a number, such as 12x, gives the default.
    EXPECT_EQ(doc.readInteger("Osn", "bad", -1), -1);
    EXPECT_EQ(doc.readInteger("Osn", "missing", 5), 5);
    EXPECT_TRUE(doc.hasKey("oSn", "Kol"));
}

TEST(IniDocument, WriteCreatesTheFileAndKeepsOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tavrix.ini");
    ASSERT_FALSE(QFile::exists(path));
    ASSERT_TRUE(ini::writeString(path, "main", "p_id", "7"));
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_TRUE(ini::writeInteger(path, "Main", "VER", 3));
    ASSERT_TRUE(ini::writeString(path, "lang", "b", "2"));
    ASSERT_TRUE(ini::writeString(path, "lang", "a", "1"));
    // MAIN matches the existing main section, so p_id is updated in place instead of being added
    // again.
    ASSERT_TRUE(ini::writeString(path, "MAIN", "p_id", "8"));

    EXPECT_EQ(ini::readString(path, "main", "p_id", ""), "8");
    EXPECT_EQ(ini::readInteger(path, "main", "ver", 0), 3);
    const IniDocument doc = IniDocument::load(path);
    // Sections keep the spelling and order of their first write, so VER stays under main and lang
    // comes second.
    EXPECT_EQ(doc.sections(), QStringList({"main", "lang"}));
    // Keys keep their order of insertion, so b stays before a.
    EXPECT_EQ(doc.keys("main"), QStringList({"p_id", "VER"}));
    EXPECT_EQ(doc.keys("lang"), QStringList({"b", "a"}));
}

TEST(IniDocument, ResultsDocumentRoundTripsAsUtf16LittleEndianWithMark)
{
    const QString cyrillic = QStringLiteral("Хронический холецистит, печень");
    const QString quoted = QStringLiteral("O'Brien's 'test'");
    const QString slashes = QStringLiteral("C:\\base\\date.ini \\' \\\\");
    QTemporaryDir dir;
    const QString path = dir.filePath("date.ini");

    IniDocument doc;
    doc.setEncoding(IniDocument::Encoding::Utf16Le);
    doc.writeString("diag", "n1", cyrillic);
    doc.writeString("diag", "n2", quoted);
    doc.writeString("Путь", "p", slashes);
    ASSERT_TRUE(doc.save(path));

    const QByteArray bytes = readAll(path);
    // The file begins with the FF FE mark, and its lines end in CRLF.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    const QString text = decoder(bytes.mid(2));
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(text.contains(QStringLiteral("n1=") + cyrillic + QStringLiteral("\r\n")));

    const IniDocument back = IniDocument::load(path);
    EXPECT_EQ(back.encoding(), IniDocument::Encoding::Utf16Le);
    EXPECT_EQ(back.readString("DIAG", "N1", ""), cyrillic);
    EXPECT_EQ(back.readString("diag", "n2", ""), quoted);
    EXPECT_EQ(back.readString("путь", "P", ""), slashes);
    // Reloading keeps the encoding, so the document serializes to the same bytes.
    EXPECT_EQ(back.toBytes(), bytes);
}

TEST(IniDocument, ReadersDetectTheEncoding)
{
    const QString text = QStringLiteral("[ru]\r\nv5=Сайт недоступен\r\n");
    QStringEncoder bigEndian(QStringEncoder::Utf16BE);
    QStringEncoder littleEndian(QStringEncoder::Utf16LE);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 without mark", text.toUtf8()},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16 LE", QByteArray("\xFF\xFE") + QByteArray(littleEndian(text))},
        {"UTF-16 BE", QByteArray("\xFE\xFF") + QByteArray(bigEndian(text))},
    };
    // Each form carries the same text: UTF-8 with or without its mark, and UTF-16 in either byte
    // order identified by its mark. All must yield the one section named ru.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IniDocument doc = IniDocument::fromBytes(c.bytes);
        EXPECT_EQ(doc.readString("RU", "V5", ""), QStringLiteral("Сайт недоступен"));
        EXPECT_EQ(doc.sections(), QStringList({"ru"}));
    }
}

} // namespace
