/*
 * Guards the shipped assets/base/lang.ini against missing or inconsistent texts. requiredKeys
 * gathers every key the code reads: numbered families built by family, single names, and the F
 * keys that MainTexts lists. The first test checks that ru and en are the only sections and list
 * the same keys in the same order. It also checks that both give non-blank text for each required
 * key, keep their counts consistent and hold no two keys that differ only in case. The second test
 * pins some Russian captions to exact text.
 */
#include "TestFolder.h"
#include "common/IniDocument.h"
#include "station/session/InterfaceTexts.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Builds the prefix followed by each number from from to to inclusive; for example ("tls", 1, 1)
// gives just tls1, and from above to gives an empty list.
QStringList family(const char* prefix, int from, int to)
{
    QStringList keys;
    for (int n = from; n <= to; ++n)
        keys << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n);
    return keys;
}

// Every key that a window, the engine, a page or the updater reads from the shipped file.
QStringList requiredKeys()
{
    QStringList keys = family("P", 1, 9) + family("v", 1, 5) + family("U", 1, 100) + family("M", 1, 5)
        + family("MS", 1, 2) + family("CU", 1, 7) + family("D", 1, 48) + family("N", 1, 4) + family("up", 1, 9)
        + family("slex", 1, 67) + family("PL", 1, 4) + family("FD", 1, 5) + family("ups", 1, 3) + family("tls", 1, 1)
        + family("bk", 1, 6) + family("rpt", 1, 16);
    for (const char* page : {"lex1", "lex2", "poz1", "poz2", "rec1", "rec2", "slex", "nazn1", "snazn", "recom"})
        keys << QStringLiteral("rpt_%1").arg(QLatin1String(page));
    keys << "U_N"
         << "D_N"
         << "upd_n"
         << "lex31"
         << "lex32"
         << "lex59"
         << "lex63"
         << "lex64"
         << "lex68"
         << "Image2"
         << "Image4"
         << "Image5"
         << "probe_access"
         << "probe_access_fix"
         << "probe_state"
         << "probe_state_closed"
         << "probe_state_nodata"
         << "probe_state_free"
         << "probe_state_contact"
         << "probe_state_taken"
         << "probe_trace"
         << "probe_position"
         << "probe_position_both"
         << "probe_hand_left"
         << "probe_hand_right"
         << "probe_repeat"
         << "probe_station_values"
         << "probe_short"
         << "probe_unstable"
         << "messages_run"
         << "messages_earlier"
         << "profile_show_password"
         << "delete_none_ticked";
    // The F keys follow whatever MainTexts::fKeys returns, so this list grows with it.
    for (int key : MainTexts::fKeys())
        keys << QStringLiteral("F%1").arg(key);
    return keys;
}

TEST(ShippedLanguageFile, EverySectionHoldsEveryKeyWithText)
{
    const IniDocument doc = IniDocument::load(QStringLiteral(ZENTOR_SOURCE_DIR "/assets/base/lang.ini"));
    ASSERT_EQ(doc.sections(), QStringList({"ru", "en"}));
    const QStringList ru = doc.keys("ru");
    EXPECT_EQ(doc.keys("en"), ru) << "both sections list the same keys in the same order";
    for (const QString& lang : {QStringLiteral("ru"), QStringLiteral("en")}) {
        for (const QString& key : requiredKeys())
            EXPECT_FALSE(doc.readString(lang, key, QString()).trimmed().isEmpty())
                << lang.toStdString() << " " << key.toStdString();
        // The update list length must lie in 14..20, and each of upd1 to updN must exist; for
        // example upd_n=16 requires upd1..upd16. Only presence is checked, not text.
        const int updates = doc.readInteger(lang, "upd_n", 0);
        EXPECT_TRUE(updates >= 14 && updates <= 20);
        for (const QString& key : family("upd", 1, updates))
            EXPECT_TRUE(doc.hasKey(lang, key)) << key.toStdString();
        // These counts must match the families above: U1..U100 and D1..D48.
        EXPECT_EQ(doc.readInteger(lang, "U_N", 0), 100);
        EXPECT_EQ(doc.readInteger(lang, "D_N", 0), 48);
        // Keys have no case: of two keys that differ only in case the second is never read.
        QSet<QString> seen;
        for (const QString& key : doc.keys(lang)) {
            // Keys are compared in lower case, so Image2 and image2 in one section would fail.
            EXPECT_FALSE(seen.contains(key.toLower())) << lang.toStdString() << " " << key.toStdString();
            seen.insert(key.toLower());
        }
    }
}

TEST(ShippedLanguageFile, RussianCaptionsAreTheDesignCaptions)
{
    const IniDocument doc = IniDocument::load(QStringLiteral(ZENTOR_SOURCE_DIR "/assets/base/lang.ini"));
    // Texts are compared exactly after decoding from UTF-8; a key missing from ru reads as an
    // empty string and fails.
    const std::pair<const char*, const char*> captions[] = {
        {"F1", "Электронный блок оператора"},
        {"F55", "Просмотр"},
        {"F58", "Открыть результат"},
        {"F59", "Пациенты"},
        {"F62", "Диагностика"},
        {"F63", "Изменить данные"},
        {"F64", "Звонок консультанту"},
        {"F66", "Сообщения"},
        {"F67", "Настройки"},
        {"F137", "Энергоинформационное тестирование по методу Су-Джок"},
        {"F47", "Применить"},
        {"F129", "Выполнить"},
        {"P9", "USB-щуп"},
        {"M2", "Ответ"},
        {"CU5", "Определить COM порт"},
        {"up3", "ТАВРИКС"},
    };
    for (const auto& [key, text] : captions)
        EXPECT_EQ(doc.readString("ru", key, QString()), QString::fromUtf8(text)) << key;
}

} // namespace
