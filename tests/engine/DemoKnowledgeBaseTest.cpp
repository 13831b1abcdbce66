// The engine against the shipped demo knowledge base, for every company and both languages.
#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/IniDocument.h"
#include "station/data/DataModule.h"
#include "station/engine/DiagnosisEngine.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(EngineDemo, EveryCompanyAndLanguageRunsThrough)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    CentralDatabase kb(true);
    data.setCentralParams(kb.params());
    for (int row = 1; row <= 5; ++row) {
        QStringList set;
        for (const char* column :
             {"li", "la", "le", "ll", "ld", "lh", "lj", "lb", "lf", "lc", "lk", "lg", "lupr", "lza"})
            set << QStringLiteral("%1=%2")
                       .arg(QLatin1String(column))
                       .arg(6 + (row * 7 + int(qstrlen(column)) * 3 + column[1]) % 15);
        data.local().execute(QStringLiteral("update izmer set %1 where id=%2").arg(set.join(',')).arg(row));
    }
    // Blocked companies are included, since the query has no blok filter.
    db::Result companies = kb.admin().query("select id from komp_kat order by id");
    ASSERT_GT(companies.rowCount(), 0);
    int withMatches = 0;
    while (companies.next()) {
        for (const char* lang : {"ru", "en"}) {
            EngineInput in;
            in.patient = {1, QStringLiteral("Пациент"), QDate(1975, 4, 9), 0};
            in.company.id = companies.toInt("id");
            in.lang = QLatin1String(lang);
            in.recommendations = true;
            // The old result file is removed first, so a file left from the previous company
            // cannot satisfy the checks.
            QFile::remove(folder.file("base/date.ini"));
            DiagnosisEngine engine(data, in);
            engine.fillInputTable();
            ASSERT_NO_THROW(engine.runDiagnosis()) << in.company.id << " " << lang;
            const IniDocument r = IniDocument::load(folder.file("base/date.ini"));
            EXPECT_FALSE(r.readString("ra", "pz", "").isEmpty());
            // Every run must write exactly 42 keys in the recom section, whatever the company or
            // language.
            EXPECT_EQ(r.keys("recom").size(), 42) << in.company.id << " " << lang;
            db::Result count = data.local().query("select count(*) as n from temp_d");
            count.next();
            // Runs with at least one match in temp_d are counted. At least one run overall must
            // match, not each one.
            withMatches += count.toInt("n") > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(withMatches, 0);
}

} // namespace
