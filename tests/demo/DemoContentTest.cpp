/*
 * Tests the shipped demo SQL content. One test reruns the Python generator and requires
 * byte-identical output with no backslashes. The others load the content into embedded central
 * databases and check it. It must load with no server warnings and give identical table checksums
 * with and without backslash escapes. Operators must log in through station_operator, and every id
 * list, translation, company column, page layout and company text row must be present. The helpers
 * split the built file into statements and run them one by one, collecting SHOW WARNINGS after
 * each.
 */
#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"

#include "common/Cipher.h"
#include "common/Dialogs.h"
#include "common/SqlScript.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Path of the demo.sql that the build wrote. Both the generator test and the loader read it.
const QString kDemoSql = QStringLiteral(ZENTOR_BUILD_DIR "/central/demo.sql");

QStringList demoStatements()
{
    QFile file(kDemoSql);
    // An unreadable file is recorded as a failure without stopping. The split then runs on
    // whatever readAll returns.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << kDemoSql.toStdString();
    return sqlscript::split(QString::fromUtf8(file.readAll()));
}

// Runs every statement of the demo content and returns each warning the server raised, with the
// beginning of its statement.
QStringList loadReportingWarnings(db::Connection& c)
{
    QStringList warnings;
    for (const QString& statement : demoStatements()) {
        c.execute(statement);
        // SHOW WARNINGS reports only the statement just run, so it is queried after each one
        // instead of once at the end.
        db::Result w = c.query(QStringLiteral("SHOW WARNINGS"));
        while (w.next())
            warnings << w.text("Level") + " " + w.text("Code") + ": " + w.text("Message") + " in " + statement.left(80);
    }
    return warnings;
}

// The generator is deterministic: a fresh run writes exactly the file the build made.
TEST(DemoGenerator, WritesTheSameContentEveryTime)
{
    // The temporary directory and the fresh file are removed when the test ends.
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("demo.sql"));
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(ZENTOR_SOURCE_DIR "/assets/central/demo/generate.py"), fresh});
    // The generator gets two minutes. waitForFinished is also false if python3 cannot be started.
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile a(fresh);
    QFile b(kDemoSql);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray content = a.readAll();
    // The size floor keeps an empty or truncated output from passing.
    EXPECT_GT(content.size(), 100000);
    EXPECT_TRUE(content == b.readAll());
    // With no backslash in the content, its meaning cannot depend on the server's backslash escape
    // mode, which the next fixture's test also checks.
    EXPECT_FALSE(content.contains('\\'));
}

// The station's central side needs the embedded server of the process to be running.
class DemoContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data module is created per test from the fresh folder, and openLocal starts the
        // embedded server that the central databases share.
        data = std::make_unique<DataModule>(folder.path(), dialogs);
        data->openLocal();
    }
    TestFolder folder;
    RecordingDialogs dialogs;
    std::unique_ptr<DataModule> data;
};

QStringList tables(db::Connection& c)
{
    QStringList names;
    db::Result r = c.query(QStringLiteral("SHOW TABLES"));
    // Rows are read by index, and column 0 holds the table name whatever the column is called.
    for (int row = 0; row < r.rowCount(); ++row)
        names << r.text(row, 0);
    return names;
}

TEST_F(DemoContent, LoadsWithoutWarningsAndAlikeWithAndWithoutBackslashEscapes)
{
    CentralDatabase quoted;
    CentralDatabase escaping;
    // Only the second database removes NO_BACKSLASH_ESCAPES from its session, so backslashes act
    // as escapes there. Identical checksums then show the content means the same in both modes.
    escaping.run(QStringLiteral("SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', '')"));
    for (CentralDatabase* central : {&quoted, &escaping}) {
        const QStringList warnings = loadReportingWarnings(central->admin());
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }
    // Tables are listed from the first database only, so the checksum comparison assumes the
    // second one has the same tables.
    const QStringList names = tables(quoted.admin());
    ASSERT_FALSE(names.isEmpty());
    for (const QString& table : names) {
        SCOPED_TRACE(table.toStdString());
        auto checksum = [&](CentralDatabase& c) {
            db::Result r = c.admin().query("CHECKSUM TABLE `" + table + "`");
            // An empty string stands for "no checksum row", so two missing rows would still
            // compare equal.
            return r.next() ? r.text("Checksum") : QString();
        };
        EXPECT_EQ(checksum(quoted), checksum(escaping));
    }
}

TEST_F(DemoContent, OperatorsLogInThroughTheStationsRoutine)
{
    CentralDatabase central(true);
    // Connects as a remote client with the central parameters, like a station does, instead of
    // through the admin connection.
    std::unique_ptr<db::Connection> station = db::Connection::remote(central.params());
    station->connect();
    struct Case {
        const char* user;
        const char* password;
        int rows;
    };
    const Case cases[] = {
        {"demo", "demo", 1}, {"petrov", "sujok2024", 1}, {"demo", "Demo", 0}, {"demo", "", 0}, {"petrov", "demo", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        // The password is enciphered before the call, as the station sends it, and both arguments
        // are quoted with sql::text.
        const QString statement = QStringLiteral("call station_operator(") + sql::text(QString::fromUtf8(c.user))
            + QLatin1Char(',') + sql::text(cipher::encipherText(QString::fromUtf8(c.password))) + QLatin1Char(')');
        db::Result r = station->query(statement);
        ASSERT_EQ(r.rowCount(), c.rows);
        if (c.rows == 1) {
            ASSERT_TRUE(r.next());
            // The returned pasword column must decipher back to the plain password that was typed.
            EXPECT_EQ(cipher::decipherText(r.text("pasword")), QString::fromUtf8(c.password));
            EXPECT_FALSE(r.text("fio").isEmpty());
        }
    }
    db::Result demo = central.admin().query("select * from posred where user='demo'");
    ASSERT_TRUE(demo.next());
    EXPECT_EQ(demo.toInt("link_komp"), 1);
    const QString vid = demo.text("id_vid");
    // id_vid is used directly inside IN (...), so it must hold a comma-separated list of company
    // ids. At least seven of them must be unblocked.
    db::Result offered = central.admin().query("select * from komp_kat where id in (" + vid + ") and blok=0");
    EXPECT_GE(offered.rowCount(), 7);
    EXPECT_GE(central.admin().query("select * from message where id_pos='" + demo.text("id") + "'").rowCount(), 2);
}

// Every list of ids in the knowledge base names rules that exist, every rule has its texts in
// both languages and its group (the engine joins them with inner joins, so a gap would silently
// drop a rule), and every company's product column is filled.
TEST_F(DemoContent, KnowledgeBaseIsComplete)
{
    CentralDatabase central(true);
    db::Connection& c = central.admin();
    auto count = [&](const QString& sql) {
        db::Result r = c.query(sql);
        // Returns the first column of the first row, or -1 when the query returns no row.
        return r.next() ? r.toInt(r.columns().first()) : -1;
    };
    const int rules = count("select count(*) as n from base_di1");
    EXPECT_GE(rules, 300);
    for (const char* lang : {"ru", "en"}) {
        SCOPED_TRACE(lang);
        const QString l = QString::fromLatin1(lang);
        // A rule missing its group or its name in this language, or having an empty nam1, drops
        // out of this join. Equality with the total therefore proves no rule is lost.
        EXPECT_EQ(count("select count(*) as n from base_di1 b inner join sp_grup_" + l
                        + " g on b.ngrup=g.id_grup"
                          " inner join base_di1_name_"
                        + l + " bn on b.id=bn.id where bn.nam1<>''"),
                  rules);
        // Groups 6 and 8 must exist with pr1 set, and groups 3, 6, 8 and 10 must all exist, in
        // each language.
        EXPECT_EQ(count("select count(*) as n from sp_grup_" + l + " where pr1=1 and id_grup in (6,8)"), 2);
        EXPECT_EQ(count("select count(*) as n from sp_grup_" + l + " where id_grup in (3,6,8,10)"), 4);
        EXPECT_EQ(count("select count(*) as n from sp_vitamin v inner join sp_vitamin_name_" + l + " n on v.id=n.id"),
                  18);
        EXPECT_EQ(count("select count(*) as n from mineral m inner join mineral_name_" + l + " n on m.id=n.id"),
                  count("select count(*) as n from mineral"));
        EXPECT_EQ(count("select count(*) as n from s_fs where name_" + l + "<>''"), 14);
        EXPECT_EQ(count("select count(*) as n from recom1_" + l), 5);
        EXPECT_EQ(count("select count(*) as n from recom_mer_" + l), 10);
    }
    EXPECT_EQ(count("select count(*) as n from pozvon where id in (51,52)"), 2);
    EXPECT_EQ(count("select count(*) as n from pozvon"), 26);

    QSet<int> ruleIds;
    db::Result all = c.query("select id from base_di1");
    while (all.next())
        ruleIds.insert(all.toInt("id"));
    ASSERT_TRUE(ruleIds.contains(231));
    struct IdList {
        const char* table;
        const char* column;
    };
    for (const IdList& list :
         {IdList{"pozvon", "id_d"}, IdList{"mineral", "max"}, IdList{"mineral", "min"}, IdList{"parazit", "in_d"}}) {
        SCOPED_TRACE(std::string(list.table) + "." + list.column);
        // Each listed column holds a comma-separated list of rule ids. A piece that is not a
        // number converts to 0, which is not a rule id, so the check fails for it.
        db::Result r = c.query(QStringLiteral("select %1 as ids from %2").arg(list.column, list.table));
        ASSERT_GT(r.rowCount(), 0);
        while (r.next())
            for (const QString& id : r.text("ids").split(','))
                EXPECT_TRUE(ruleIds.contains(id.toInt())) << id.toStdString();
    }

    db::Result companies = c.query("select id, field from komp_kat where blok=0");
    QSet<int> ids;
    while (companies.next()) {
        ids.insert(companies.toInt("id"));
        const QString field = companies.text("field");
        SCOPED_TRACE(field.toStdString());
        // field names a base_di1 column, backquoted here. Every rule must have a non-empty value
        // in each unblocked company's column.
        EXPECT_EQ(count("select count(*) as n from base_di1 where `" + field + "`<>''"), rules);
    }
    // These five company ids must be among the unblocked companies.
    for (int pageClass : {11, 20, 22, 33, 34})
        EXPECT_TRUE(ids.contains(pageClass)) << pageClass;
    EXPECT_GE(ids.size(), 7);
}

// Every page has its layout; the product pages find a company text row for every company and
// language, with each column their layouts name; the company pages find their entries.
TEST_F(DemoContent, PagesHaveLayoutsAndCompanyTexts)
{
    CentralDatabase central(true);
    db::Connection& c = central.admin();
    for (const char* name : {"lex1", "lex2", "pozv1", "pozv2", "rec1", "rec2", "nazn1", "life4", "centr", "delt",
                             "slex", "snazn", "recom2"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(c.query(QStringLiteral("select * from conf_list where nam='%1'").arg(QLatin1String(name))).rowCount(),
                  0);
    }
    // Besides the thirteen listed pages, conf_list holds no other page.
    EXPECT_EQ(c.query("select * from conf_list where nam not in ('lex1','lex2','pozv1','pozv2','rec1','rec2','nazn1',"
                      "'life4','centr','delt','slex','snazn','recom2')")
                  .rowCount(),
              0);
    // The pages without a company text row must not name one.
    EXPECT_EQ(
        c.query("select * from conf_list where kat='dan' and grup1=0 and nam in ('rec1','rec2','recom2')").rowCount(),
        0);

    // The distinct nval values are the column names that the 'dan' layouts with grup1=0 read from
    // a company text row.
    db::Result dan = c.query("select distinct nval from conf_list where kat='dan' and grup1=0");
    ASSERT_GT(dan.rowCount(), 0);
    db::Result companies = c.query("select id from komp_kat where blok=0");
    while (companies.next()) {
        for (const char* table : {"komp_str", "komp2_str"}) {
            for (const char* lang : {"ru", "en"}) {
                SCOPED_TRACE(std::string(table) + " " + lang + " " + companies.text("id").toStdString());
                db::Result row = c.query(QStringLiteral("select * from %1 where id_komp=%2 and lang='%3'")
                                             .arg(QLatin1String(table), companies.text("id"), QLatin1String(lang)));
                // Exactly one row per company, table and language. A duplicate would fail here
                // just as a gap would.
                ASSERT_EQ(row.rowCount(), 1);
                ASSERT_TRUE(row.next());
                // dan is rewound for every row, so each company text row is checked against every
                // named column.
                for (dan.first(); dan.atRow(); dan.next())
                    EXPECT_TRUE(row.hasColumn(dan.text("nval"))) << dan.text("nval").toStdString();
                EXPECT_FALSE(row.text("name").isEmpty());
            }
        }
    }
    EXPECT_EQ(c.query("select * from sv_tree").rowCount(), 366);
    // The left join with the null test finds sv_tree rows whose id_tree has no sp_tree_cr entry,
    // and there must be none.
    EXPECT_EQ(c.query("select * from sv_tree t left join sp_tree_cr e on t.id_tree=e.id where e.id is null").rowCount(),
              0);
    EXPECT_EQ(c.query("select * from sp_comp_cr where id between 1 and 7").rowCount(), 7);
    EXPECT_EQ(c.query("select * from sp_comp_dt where id between 1 and 10").rowCount(), 10);
    // The group pages read their wordings by the page groups of the rules.
    EXPECT_EQ(
        c.query("select distinct b.gr_dn from base_di1 b left join base_di2 w on w.gr_dn=b.gr_dn where w.id is null")
            .rowCount(),
        0);
}

} // namespace
