/*
 * Checks the SQL text helpers: sql::text quotes a string literal, while isIdentifier, idList and
 * languageTable let through only plain names and number lists, and the last two throw db::Error
 * for anything else. The last test starts an embedded server to show that a literal reads back
 * unchanged under the session modes each connection sets.
 */
#include "common/SqlText.h"
#include "TestFolder.h"
#include "common/DbConnection.h"
#include "common/EmbeddedServer.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlText, LiteralsDoubleEveryQuote)
{
    // Only single quotes are doubled and backslashes pass as they are, which relies on the
    // NO_BACKSLASH_ESCAPES mode checked in the last test.
    struct Case {
        const char* value;
        const char* literal;
    } const cases[] = {
        {"", "''"},
        {"plain", "'plain'"},
        {"O'Brien", "'O''Brien'"},
        {"''", "''''''"},
        {"back\\slash \\'", "'back\\slash \\'''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql::text(QString::fromUtf8(c.value)), QString::fromUtf8(c.literal)) << c.value;
}

TEST(SqlText, NamesAndIdListsPassOnlyWhenPlain)
{
    // In these rows only the Latin two-letter codes pass languageTable. A leading digit,
    // punctuation, a non-Latin letter or more than 64 characters fails isIdentifier, and idList
    // accepts only digits, commas and spaces, including the empty list.
    struct Case {
        const char* text;
        bool identifier;
        bool idList;
        bool language;
    } const cases[] = {
        {"ru", true, false, true},
        {"EN", true, false, true},
        {"komp_12", true, false, false},
        {"_x", true, false, false},
        {"1komp", false, false, false},
        {"", false, true, false},
        {"1,2, 30", false, true, false},
        {"1,2) or (1=1", false, false, false},
        {"ru; drop table pacient", false, false, false},
        {"ru`", false, false, false},
        {"ру", false, false, false},
        {"abcdefghi", true, false, false},
        {"a-b", false, false, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(sql::isIdentifier(text), c.identifier) << c.text;
        if (c.idList)
            EXPECT_EQ(sql::idList(text), text) << c.text;
        else
            EXPECT_THROW(sql::idList(text), db::Error) << c.text;
        if (c.language)
            EXPECT_EQ(sql::languageTable(QStringLiteral("sp_grup_"), text), QStringLiteral("sp_grup_") + text)
                << c.text;
        else
            EXPECT_THROW(sql::languageTable(QStringLiteral("sp_grup_"), text), db::Error) << c.text;
    }
    EXPECT_TRUE(sql::isIdentifier(QString(64, QLatin1Char('a'))));
    EXPECT_FALSE(sql::isIdentifier(QString(65, QLatin1Char('a'))));
}

// Every connection sets its session modes itself, so a literal means the same on any of them.
TEST(SqlText, ConnectSetsTheSessionModes)
{
    TestFolder folder;
    db::EmbeddedServer::start(folder.path());
    auto local = db::Connection::local();
    local->connect();
    db::Result modes = local->query(QStringLiteral("select @@SESSION.sql_mode as m, @@character_set_client as c"));
    ASSERT_TRUE(modes.next());
    EXPECT_TRUE(modes.text("m").contains(QStringLiteral("NO_BACKSLASH_ESCAPES"))) << modes.text("m").toStdString();
    EXPECT_TRUE(modes.text("m").contains(QStringLiteral("STRICT_ALL_TABLES"))) << modes.text("m").toStdString();
    EXPECT_EQ(modes.text("c"), QStringLiteral("utf8mb4"));
    // If backslashes escaped, the trailing backslash and the one before a quote would end or break
    // the literal, so this echo proves the session mode; the Cyrillic part proves utf8mb4.
    const QString awkward = QStringLiteral("O'Brien \\' Иванова \\");
    db::Result echo = local->query(QStringLiteral("select ") + sql::text(awkward) + QStringLiteral(" as t"));
    ASSERT_TRUE(echo.next());
    EXPECT_EQ(echo.text("t"), awkward);
}

} // namespace
