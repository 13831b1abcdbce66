// The input stage, the profile stage and the results file as a whole.
#include "EngineWorld.h"
#include "common/SqlText.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// fillInputTable is driven on its own here, after storeReadings, since it copies the stored
// readings into vvod. Readings are numbered point by point, five rows each: I1 is id 1, A2 is 5 +
// 2 = 7, ZA5 (the fourteenth point) is 13 * 5 + 5 = 70, and ZA4 at id 69 keeps the world's default
// of 10. The four organ flags follow at ids 71 to 74.
TEST(EngineInput, FillInputTableCopiesReadingsByPointThenRowAndOrganFlags)
{
    EngineWorld w;
    w.set("I", 1, 3);
    w.set("A", 2, 7.5);
    w.set("ZA", 5, 25);
    w.storeReadings();
    EngineInput in = w.input(40);
    // As the checks at ids 71 to 74 show, organFlag(1) comes out as 1 while organFlag(0) and
    // organFlag(2) both come out as 0.
    in.organs = {EngineInput::organFlag(1), EngineInput::organFlag(0), EngineInput::organFlag(2),
                 EngineInput::organFlag(1)};
    DiagnosisEngine(w.data(), in).fillInputTable();
    EXPECT_EQ(w.local("select vall from vvod where id=1"), 3);
    EXPECT_EQ(w.local("select vall from vvod where id=7"), 7.5);
    EXPECT_EQ(w.local("select vall from vvod where id=70"), 25);
    EXPECT_EQ(w.local("select vall from vvod where id=69"), 10);
    EXPECT_EQ(w.local("select vall from vvod where id=71"), 1);
    EXPECT_EQ(w.local("select vall from vvod where id=72"), 0);
    EXPECT_EQ(w.local("select vall from vvod where id=73"), 0);
    EXPECT_EQ(w.local("select vall from vvod where id=74"), 1);
}

// Completed years: a 29 February birthday counts as reached on 1 March in a common year, so
// 2025-02-28 still gives 24, and a birth date after today gives -1 rather than being rejected.
TEST(EngineInput, AgeCountsCompletedYearsAndLeapBirthdays)
{
    struct Case {
        QDate birth, today;
        int age;
    };
    const Case cases[] = {
        {{2000, 2, 29}, {2025, 2, 28}, 24}, {{2000, 2, 29}, {2025, 3, 1}, 25},  {{2000, 2, 29}, {2024, 2, 29}, 24},
        {{1990, 6, 20}, {2025, 6, 20}, 35}, {{1990, 6, 21}, {2025, 6, 20}, 34}, {{1990, 7, 1}, {2025, 6, 30}, 34},
        {{2026, 1, 1}, {2025, 6, 20}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpeningStage::ageOn(c.birth, c.today), c.age) << c.birth.toString().toStdString();
}

// Each age band puts the largest offset, 0.005, on one row: ages up to 10 on row 1, 11..30 on row
// 2, 31..45 on row 3, 46..60 on row 4, and 61 upward on row 5.
TEST(EngineInput, OffsetBandsChangeAtTheirEdges)
{
    struct Case {
        int age;
        int topRow;
    };
    // Ages outside 0..100 take the nearest band instead of leaving vall2 of an earlier test.
    const Case cases[] = {{-3, 1}, {0, 1},  {10, 1}, {11, 2}, {30, 2},  {31, 3},
                          {45, 3}, {46, 4}, {60, 4}, {61, 5}, {100, 5}, {130, 5}};
    for (const Case& c : cases) {
        const auto offsets = OpeningStage::rowOffsets(c.age);
        EXPECT_STREQ(offsets[size_t(c.topRow - 1)], "0.005") << c.age;
    }
    // Within the 31..45 band row 1 gets the smallest offset, 0.001, and row 5 gets 0.003.
    EXPECT_STREQ(OpeningStage::rowOffsets(35)[0], "0.001");
    EXPECT_STREQ(OpeningStage::rowOffsets(35)[4], "0.003");
}

// With every reading equal only the offsets separate the rows, and m_nom 1 goes to the largest.
// For age 40 row 3 (0.005) ranks first, then rows 4, 5, 2 and 1, which gives ranks 5, 4, 1, 2, 3
// for rows 1 to 5.
TEST(EngineProfile, EqualReadingsAreRankedByTheOffsetsOfTheAgeBand)
{
    struct Case {
        int age;
        std::array<int, 5> ranks; // m_nom of rows 1..5
    };
    // A birth date in the future (age -1) and ages above 100 still rank by the nearest band.
    const Case cases[] = {{8, {1, 2, 3, 4, 5}}, {40, {5, 4, 1, 2, 3}}, {101, {5, 4, 3, 2, 1}}, {-1, {1, 2, 3, 4, 5}}};
    EngineWorld w;
    for (const Case& c : cases) {
        const IniDocument r = w.run(w.input(c.age));
        EXPECT_EQ(r.readString("osn", "old", "?"), QString::number(c.age));
        if (c.age < 0) {
            EXPECT_EQ(r.readString("osn", "biol_vozr", "?"), "0"); // never a negative biological age
        }
        for (int row = 1; row <= 5; ++row) {
            // Ids 61..65 are the five rows of the thirteenth point and ids 1..5 those of I; flat
            // readings give both the same ranks.
            EXPECT_EQ(w.local(QStringLiteral("select m_nom from vvod where id=%1").arg(60 + row)),
                      c.ranks[size_t(row - 1)])
                << c.age;
            EXPECT_EQ(w.local(QStringLiteral("select m_nom from vvod where id=%1").arg(row)), c.ranks[size_t(row - 1)])
                << c.age;
        }
        // max_zn of I5 stays 0 in every band, even for age 101 where row 5 ranks first.
        EXPECT_EQ(w.local("select max_zn from vvod where id=5"), 0);
    }
}

TEST(EngineProfile, EqualPhaseSumsLeaveTheLowerPhase)
{
    // Rows 1, 2 high, 3 and 5 equal after the offsets of 31..45 (row 5 is 0.028 short, I5 makes
    // it up): phase 1 (rows 5,1,2) and phase 2 (rows 1,2,3) both sum to 700.112.
    struct Case {
        double i5;
        const char* konst;
    };
    // At 10.028 the two sums tie and phase 1 (D43) is kept; at 10.027 phase 1 falls short and
    // phase 2 (D44) wins; at 10.029 phase 1 is ahead again.
    const Case cases[] = {{10.028, "D43"}, {10.027, "D44"}, {10.029, "D43"}};
    EngineWorld w;
    for (const Case& c : cases) {
        // The world is shared by all cases, so these rows and I5 are simply set again each time;
        // row 3 and the other row-5 readings keep the default 10.
        for (const QString p : {"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"}) {
            w.set(p, 1, 20);
            w.set(p, 2, 20);
            w.set(p, 4, 5);
        }
        w.set("I", 5, c.i5);
        const IniDocument r = w.run(w.input(40));
        EXPECT_EQ(r.readString("ra", "konst", "?"), c.konst) << c.i5;
    }
}

TEST(EngineProfile, SmoothingMeanExportAndHeader)
{
    EngineWorld w;
    w.set("I", 3, 30);
    w.set("A", 3, 20);
    EngineInput in = w.input(40);
    in.organs = {1, 0, 0, 1};
    // The apostrophe checks that the complaint reaches galob unchanged.
    in.complaint = QStringLiteral("Не могу спать, д'Артаньян");
    const IniDocument r = w.run(in);
    // vall2 sums to 730.21: m = 10.4316, vall_avg2 = (vall2 + 31.2948) / 4.
    EXPECT_EQ(r.readString("izm", "I3", "?"), "30");
    // I3: 30 plus the row-3 offset 0.005 is 30.005, and (30.005 + 31.2948) / 4 = 15.32495; the
    // export keeps the entered 30 under I3 and the smoothed value under I3_.
    EXPECT_EQ(r.readString("izm", "I3_", "?"), "15.32495");
    EXPECT_EQ(r.readString("izm", "ZA5", "?"), "10");
    // ZA5: 10 plus the row-5 offset 0.003, and (10.003 + 31.2948) / 4 = 10.32445.
    EXPECT_EQ(r.readString("izm", "ZA5_", "?"), "10.32445");
    EXPECT_EQ(r.readString("izm", "org1", "?"), "1");
    EXPECT_EQ(r.readString("izm", "org2", "?"), "0");
    EXPECT_EQ(r.readString("izm", "org4", "?"), "1");
    EXPECT_EQ(r.readString("osn", "sred", "?"), "10.4316");
    EXPECT_EQ(r.readString("osn", "old", "?"), "40");
    EXPECT_EQ(r.readString("osn", "pol", "?"), "1");
    EXPECT_EQ(r.readString("osn", "fio", "?"), "Пациент Тестовый");
    EXPECT_EQ(r.readString("osn", "galob", "?"), "Не могу спать, д'Артаньян");
    EXPECT_EQ(r.readString("osn", "fiop", "?"), "Оператор Первый");
    EXPECT_EQ(r.readString("osn", "email2", "?"), "op2@example.org");
    EXPECT_EQ(r.readString("osn", "tel3", "?"), "333");
    EXPECT_EQ(r.readString("osn", "sait", "?"), "example.org");
    EXPECT_EQ(r.readString("osn", "prim", "?"), "Примечание");
    // Born on 15 January, a patient who is 40 on 20.06.2025 was born in 1985.
    EXPECT_EQ(r.readString("osn", "dat_r", "?"), "15.01.1985");
    // dat is the server's day rather than the fixed test clock, so it is read back and only dat2
    // is checked against it, 365 days later.
    const QDate serverDay = QDate::fromString(r.readString("osn", "dat", ""), "dd.MM.yyyy");
    ASSERT_TRUE(serverDay.isValid());
    EXPECT_EQ(r.readString("osn", "dat2", "?"), serverDay.addDays(365).toString("dd.MM.yyyy"));
    // Nothing is written to vvod past the four organ flags at id 74.
    EXPECT_EQ(w.local("select count(*) from vvod where id>74"), 0);
}

TEST(EngineProfile, UsbModeExportsRawValuesAndSkipsSmoothing)
{
    EngineWorld w;
    w.set("I", 1, 512);
    w.set("ZA", 5, 731);
    // The raw table is written before the readings change, so izmerusb keeps 512, 731 and the flat
    // 10 of A1, while the engine later works from flat 10 with I1 at 12.
    w.storeReadings("izmerusb");
    w.flat(10);
    w.set("I", 1, 12);
    EngineInput in = w.input(40);
    in.usb = 1;
    const IniDocument r = w.run(in);
    EXPECT_EQ(r.readString("izm", "I1", "?"), "512");
    EXPECT_EQ(r.readString("izm", "ZA5", "?"), "731");
    EXPECT_EQ(r.readString("izm", "A1", "?"), "10");
    // The engine still reads the converted readings; vall_avg2 is vall2 itself.
    EXPECT_EQ(r.readString("izm", "I1_", "?"), "12.001");
    EXPECT_EQ(r.readString("izm", "ZA5_", "?"), "10.003");
}

// The file starts with the UTF-16 little-endian byte order mark FF FE, and sections appear in the
// order the run first creates them; the rows inserted below, each tied to rule 1, and
// recommendations = true feed sections such as gr_vit and recom.
TEST(EngineResults, FileIsUtf16WithSectionsInFirstCreatedOrder)
{
    EngineWorld w;
    w.addGroup(1, "Группа 1", 1);
    w.addTopRule(1, 1, "Диагноз", 3);
    w.kb().run("insert into pozvon (id, id_d) values (1, '1')");
    w.kb().run("insert into mineral (id, `max`, `min`, form) values (1, '1', '', 1)");
    w.kb().run("insert into mineral_name_ru (id, name_kol) values (1, 'Кальций')");
    w.kb().run("insert into sp_vitamin (id, sp) values (1, '3')");
    w.kb().run("insert into sp_vitamin_name_ru (id, vitamin) values (1, 'Витамин А')");
    w.kb().run("insert into parazit (id, in_d) values (1, '1')");
    EngineInput in = w.input(40);
    in.recommendations = true;
    w.run(in);
    const QByteArray bytes = w.folder().read("base/date.ini");
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    EXPECT_EQ(quint8(bytes[1]), 0xFE);
    const IniDocument r = IniDocument::fromBytes(bytes);
    EXPECT_EQ(r.sections().join(','),
              "osn,ra,izm,Gr_onko,an_proc,Ob_disb,pozvon,mineral,gr_vit,func_org,r_vost,Gr_emoc,Gr_stres,"
              "mikro_org,Virus,Holest,Gr_WC,Alerg,parazit,Gr_bol,recom");
    EXPECT_EQ(r.readString("gr_vit", "n1", "?"), "Витамин А");
}

TEST(EngineResults, LeftOverFileKeepsKeysTheRunDoesNotWrite)
{
    EngineWorld w;
    IniDocument old;
    old.writeString("recom", "a1", "старое");
    old.writeString("Ob_disb", "st1", "old text");
    old.writeString("osn", "old", "99");
    ASSERT_TRUE(old.save(w.folder().file("base/date.ini")));
    const IniDocument r = w.run(w.input(40));
    // Sections already in the file keep their first positions, ahead of those the run adds.
    EXPECT_EQ(r.sections().mid(0, 3).join(','), "recom,Ob_disb,osn");
    EXPECT_EQ(r.readString("recom", "a1", "?"), "старое");
    // Keys the run leaves alone survive: with a flat first row no Ob_disb st1 is written, while
    // st2 and osn old are overwritten.
    EXPECT_EQ(r.readString("Ob_disb", "st1", "?"), "old text"); // flat first row: the count is 0
    EXPECT_EQ(r.readString("Ob_disb", "st2", "?"), "0");
    EXPECT_EQ(r.readString("osn", "old", "?"), "40");
}

TEST(EngineResults, FailingStatementEndsTheRunAndWritesNoFile)
{
    EngineWorld w;
    w.addGroup(1, "Группа 1");
    w.addTopRule(1, 1, "Диагноз", 3);
    EngineInput in = w.input(40);
    // Company 2 points at an empty product column, so the rule statement cannot run and
    // runDiagnosis throws db::Error.
    in.company.id = 2; // its product column is empty: the rule query is invalid
    w.storeReadings();
    DiagnosisEngine engine(w.data(), in);
    engine.fillInputTable();
    EXPECT_THROW(engine.runDiagnosis(), db::Error);
    // On failure no results file is written and the central connection is closed again.
    EXPECT_FALSE(QFile::exists(w.folder().file("base/date.ini")));
    EXPECT_FALSE(w.data().central().isConnected());
    // Statements before the failing one stay done.
    EXPECT_EQ(w.local("select count(*) from s_fs"), 14);
}

TEST(EngineResults, KnowledgeBaseTextsCannotChangeAStatement)
{
    struct Case {
        const char* what;
        const char* setup;
    };
    const Case cases[] = {
        {"product column with a statement",
         "update komp_kat set field='komp1 from base_di1; drop table pozvon; --' where id=1"},
        {"rule list with a subquery", "update base_di1 set max1='3) or id in (select id from vvod' where id=1"},
        {"spine list with a statement", "insert into pozvon (id, id_d) values (1, '1); delete from vvod; --')"},
    };
    EngineWorld w;
    w.addGroup(1, "Группа 1");
    w.addTopRule(1, 1, "Диагноз", 3);
    // Each case first restores the valid product column, rule list and an empty spine table, then
    // plants one text that carries SQL. The run must throw db::Error instead of running it, and
    // vvod must still hold its 74 rows.
    for (const Case& c : cases) {
        w.kb().run("update komp_kat set field='komp1' where id=1");
        w.kb().run("update base_di1 set max1='3' where id=1");
        w.kb().run("delete from pozvon");
        w.kb().run(QLatin1String(c.setup));
        w.storeReadings();
        DiagnosisEngine engine(w.data(), w.input(40));
        engine.fillInputTable();
        EXPECT_THROW(engine.runDiagnosis(), db::Error) << c.what;
        EXPECT_EQ(w.local("select count(*) from vvod"), 74) << c.what;
    }
    // idList hands back a plain comma list unchanged, spaces included, and columnName gives an
    // empty name for text that begins with a digit.
    EXPECT_EQ(sql::idList(" 1, 2,30"), " 1, 2,30");
    EXPECT_EQ(EngineStage::columnName("komp_12"), "komp_12");
    EXPECT_EQ(EngineStage::columnName("1komp"), "");
}

// D_N bounds the numbered texts of a language: a missing key up to D_N reads as "Error IniFile",
// one past D_N reads as empty, and a missing file also answers with the error text.
TEST(EngineResults, EngineTextsHonourDnAndDefaults)
{
    TestFolder folder;
    folder.write("base/lang.ini", "[ru]\nD_N=3\nD1=один\nD3=три\nD5=пять\n[en]\nD_N=250\nD100=last\n");
    const EngineTexts ru = EngineTexts::load(folder.file("base/lang.ini"), "ru");
    EXPECT_EQ(ru.d(1), "один");
    EXPECT_EQ(ru.d(2), "Error IniFile");
    EXPECT_EQ(ru.d(3), "три");
    EXPECT_EQ(ru.d(5), "");
    const EngineTexts en = EngineTexts::load(folder.file("base/lang.ini"), "en");
    EXPECT_EQ(en.d(100), "last");
    EXPECT_EQ(en.d(99), "Error IniFile");
    EXPECT_EQ(en.d(101), "");
    const EngineTexts missing = EngineTexts::load(folder.file("base/none.ini"), "ru");
    EXPECT_EQ(missing.d(48), "Error IniFile");
}

} // namespace
