/*
 * Runs the real DiagnosisEngine on the demo central content as the demo operator, under a fixed
 * clock. Before each case, five rows of readings are written from a seeded random generator, so
 * every run is repeatable. run() fills the engine's input table, runs the diagnosis and reloads
 * the base/date.ini it writes. The test then checks the matched-rule count in temp_d, the name
 * columns, and the sections of the result file.
 */
#include "CentralServer.h"
#include "FixedClock.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/IniDocument.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/engine/DiagnosisEngine.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The fourteen reading columns of izmer, each updated in rows 1 to 5.
const char* const kColumns[] = {"li", "la", "le", "ll", "ld", "lh", "lj", "lb", "lf", "lc", "lk", "lg", "lupr", "lza"};

// The real engine on the shipped demo content, as the demo operator, for every company and both
// languages: the knowledge base gives a report of a sensible size with every section filled.
class DemoEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is installed before the module opens. TearDown clears it again, so no later
        // test sees this fixture's clock after it is destroyed.
        Clock::setCurrent(&clock);
        data.openLocal();
        central = std::make_unique<CentralDatabase>(true);
        data.setCentralParams(central->params());
        // The demo operator's own name and password, as the demo content checks elsewhere expect.
        data.setOperatorCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
        data.operatorId = 1;
    }
    void TearDown() override { Clock::setCurrent(nullptr); }

    // Readings of a plausible test: 8 to 18 on the scale, drawn from a fixed seed.
    void storeReadings(quint32 seed)
    {
        QRandomGenerator random(seed);
        for (int row = 1; row <= 5; ++row) {
            QStringList assignments;
            for (const char* column : kColumns)
                assignments << QStringLiteral("%1=%2").arg(QLatin1String(column)).arg(8 + random.bounded(11));
            // Only rows whose id is 1 to 5 are updated, so the local izmer table must already hold
            // them.
            data.local().execute(QStringLiteral("update izmer set %1 where id=%2").arg(assignments.join(',')).arg(row));
        }
    }

    IniDocument run(int company, const QString& lang, int sex)
    {
        EngineInput in;
        in.patient = {7, QStringLiteral("Смирнова Анна Сергеевна"), QDate(1975, 5, 14), sex};
        in.company = {company, QStringLiteral("Company %1").arg(company)};
        in.complaint = QStringLiteral("Усталость к вечеру");
        in.lang = lang;
        in.recommendations = true;
        // The module's language is set to the same value as the input's.
        data.lang = lang;
        DiagnosisEngine engine(data, in);
        engine.fillInputTable();
        engine.runDiagnosis();
        // The engine writes its results to base/date.ini in the test folder, and that file is
        // loaded after the run.
        return IniDocument::load(folder.file(QStringLiteral("base/date.ini")));
    }

    int localCount(const QString& sql)
    {
        db::Result r = data.local().query(sql);
        return r.next() ? r.toInt(r.columns().first()) : -1;
    }

    FixedClock clock{QDateTime(QDate(2025, 6, 20), QTime(10, 0))};
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data{folder.path(), dialogs};
    std::unique_ptr<CentralDatabase> central;
};

TEST_F(DemoEngine, EveryCompanyAndLanguageGivesACompleteReport)
{
    struct Case {
        int company;
        const char* lang;
        int sex;
        quint32 seed;
    };
    // Seven company ids, with alternating languages and both sexes, each with its own seed.
    const Case cases[] = {{1, "ru", 0, 11},  {2, "en", 1, 12},  {11, "ru", 1, 13}, {20, "en", 0, 14},
                          {22, "ru", 0, 15}, {33, "en", 1, 16}, {34, "ru", 0, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("company %1 %2").arg(c.company).arg(QLatin1String(c.lang)).toStdString());
        storeReadings(c.seed);
        const IniDocument results = run(c.company, QString::fromLatin1(c.lang), c.sex);

        const int matched = localCount(QStringLiteral("select count(*) as n from temp_d"));
        // Between 5 and 50 matched rules counts as a report of sensible size.
        EXPECT_GE(matched, 5);
        EXPECT_LE(matched, 50);
        // A matched rule with any empty name column would show as a blank entry in the report.
        EXPECT_EQ(localCount(QStringLiteral("select count(*) as n from temp_d where name_komp='' or nam1=''"
                                            " or name_em='' or name_utv='' or name_gr=''")),
                  0);
        EXPECT_FALSE(results.readString("parazit", "n_paraz", "").isEmpty());
        // 26 and 10 are the expected counts for the pozvon and mineral sections.
        EXPECT_EQ(results.readInteger("pozvon", "kol", 0), 26);
        EXPECT_EQ(results.readInteger("mineral", "kol", 0), 10);
        for (int n = 1; n <= 8; ++n)
            EXPECT_FALSE(results.readString("Gr_bol", QStringLiteral("n%1").arg(n), "").isEmpty()) << n;
        for (int n = 1; n <= 18; ++n)
            EXPECT_FALSE(results.readString("gr_vit", QStringLiteral("n%1").arg(n), "").isEmpty()) << n;
        for (int n = 1; n <= 14; ++n) {
            EXPECT_FALSE(results.readString("recom", QStringLiteral("a%1").arg(n), "").isEmpty()) << n;
            EXPECT_FALSE(results.readString("recom", QStringLiteral("b%1").arg(n), "").isEmpty()) << n;
        }
        EXPECT_FALSE(results.readString("func_org", "st14", "").isEmpty());
        EXPECT_EQ(localCount(QStringLiteral("select count(*) as n from vitamin")), 18);
    }
}

} // namespace
