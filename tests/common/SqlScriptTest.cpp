/*
 * Checks that sqlscript::split cuts a script into statements at the current delimiter. Delimiters
 * inside quotes or comments do not count, and DELIMITER lines change the delimiter.
 */
#include "common/SqlScript.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlScript, StatementsEndAtTheDelimiterOutsideQuotesAndComments)
{
    struct Case {
        const char* what;
        QString script;
        QStringList statements;
    };
    // Statements come back without their delimiter or comments. A DELIMITER line is a command in
    // any letter case, even after a comment line, and is not itself a statement, so the routine
    // body keeps its inner semicolons.
    const std::vector<Case> cases = {
        {"plain", "select 1; select 2;", {"select 1", "select 2"}},
        {"last without a semicolon", "select 1;\nselect 2", {"select 1", "select 2"}},
        {"semicolons in quotes",
         "insert into t values ('a;b', \"c;d\", `e;f`);",
         {"insert into t values ('a;b', \"c;d\", `e;f`)"}},
        {"doubled quote", "select 'it''s; fine';", {"select 'it''s; fine'"}},
        {"comments dropped", "-- a; b\nselect 1; # c; d\n/* e; f */ select 2;", {"select 1", "select 2"}},
        {"routine bodies between DELIMITER lines",
         "DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND //\nDELIMITER ;\nselect 3;",
         {"CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND", "select 3"}},
        {"delimiter in lower case, after a comment",
         "-- routines\ndelimiter $$\nselect 1; select 2 $$\ndelimiter ;\nselect 3;",
         {"select 1; select 2", "select 3"}},
        {"a column named delimiter is no command", "select delimiter from t;", {"select delimiter from t"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sqlscript::split(c.script), c.statements) << c.what;
}

} // namespace
