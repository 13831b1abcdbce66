// Spine segments, minerals and vitamins on prepared diagnosis weights.
#include "EngineWorld.h"

#include <gtest/gtest.h>

namespace {

// Inserts one group-1 diagnosis into temp_d. The third placeholder is used twice, so vall2 and
// vall4 both receive `vall4`, and vall3 is always 0.
void insertDiagnosis(EngineWorld& w, int id, double vall, double vall4)
{
    w.data().local().execute(
        QStringLiteral(
            "insert into temp_d (id, ngrup, nam1, vall, vall2, vall3, vall4) values (%1, 1, 'x', %2, %3, 0, %3)")
            .arg(id)
            .arg(vall)
            .arg(vall4));
}

// Segments reach diagnoses through pozvon.id_d. Segment 1 maps to diagnosis 1 (M = 0.04), segments
// 2 and 51 to diagnosis 2 (0.038), and segments 3 and 52 to diagnosis 3, which exists only in the
// first case. The rest map to 99, which has no diagnosis. Age 16 gives segment 1 "D13 4%" and age
// 17 gives "D14 4%".
TEST(EngineSelections, SpineScalesAtTheirBoundariesAndAgeSeventeen)
{
    struct Case {
        int age;
        bool withHalf;                                             // a diagnosis at M / 2 for segments 3 and 52
        std::array<std::pair<const char*, const char*>, 8> expect; // st / sv per segment
    };
    const Case cases[] = {
        // Segments are listed in id order: 1, 2, 3, 39, 40, 51, 52, 53.
        {16,
         true,
         {{{"D13 4%", "4"},
           {"D12 3.8%", "3.8"},
           {"D12 2%", "2"},
           {"D19", "0"},
           {"D18", "0"},
           {"D17", "0"},
           {"D16", "0"},
           {"D18", "0"}}}},
        {17,
         false,
         {{{"D14 4%", "4"},
           {"D12 3.8%", "3.8"},
           {"D19", "0"},
           {"D19", "0"},
           {"D18", "0"},
           {"D17", "0"},
           {"D15", "0"},
           {"D18", "0"}}}},
    };
    EngineWorld w;
    w.kb().run("insert into pozvon (id, id_d) values (1, '1'), (2, '2'), (3, '3'), (51, '2'), (52, '3'), "
               "(53, '99'), (40, '99'), (39, '99')");
    for (const Case& c : cases) {
        // Each case gets a freshly prepared engine and an emptied temp_d, so only the rows
        // inserted below count.
        auto engine = w.prepared(w.input(c.age));
        w.data().local().execute("delete from temp_d");
        insertDiagnosis(w, 1, 15, 0.04);  // M
        insertDiagnosis(w, 2, 15, 0.038); // M * 0.95
        if (c.withHalf)
            insertDiagnosis(w, 3, 15, 0.02); // M / 2
        engine->spine();
        const IniDocument& r = engine->results();
        EXPECT_EQ(r.readString("pozvon", "kol", "?"), "8");
        for (int y = 1; y <= 8; ++y) {
            EXPECT_EQ(r.readString("pozvon", QStringLiteral("st%1").arg(y), "?"), c.expect[size_t(y - 1)].first)
                << y << " age " << c.age;
            EXPECT_EQ(r.readString("pozvon", QStringLiteral("sv%1").arg(y), "?"), c.expect[size_t(y - 1)].second) << y;
        }
        // In both cases the largest rule weight is the largest vall4 inserted, which is diagnosis
        // 1's 0.04.
        EXPECT_DOUBLE_EQ(engine->outcome().largestRuleWeight, 0.04);
    }
}

// Mineral `max` and `min` list diagnosis ids whose vall are 15, 15 and 10. The expected figures
// fit this pattern: val1 is the sum of both sides, and the text shows the larger side × form / 2,
// e.g. 15 × 0.2 / 2 = 1.5%. Products are copied only when the lower side wins or ties.
TEST(EngineSelections, MineralsTakeTheLargerDirection)
{
    EngineWorld w;
    struct Mineral {
        int id;
        const char *max, *min;
        double form;
        const char *i, *n, *val1;
        bool products;
    };
    const Mineral minerals[] = {
        {1, "1", "3", 0.2, "1.5%", "", "25", false}, // hi 15 > lo 10
        {2, "3", "1", 0.2, "", "1.5%", "25", true},  // lo larger
        {3, "1", "2", 0.2, "", "1.5%", "30", true},  // hi = lo: the lower direction, products listed
        {4, "3", "", 0.1, "", "", "10", false},      // 0.5 is below 1: no text
        {5, "", "3", 0.2, "", "1%", "10", true},     // exactly 1
        {6, "99", "98", 1, "", "", "0", true},       // nothing matched
    };
    for (const Mineral& m : minerals) {
        w.kb().run(QStringLiteral("insert into mineral (id, `max`, `min`, form) values (%1, '%2', '%3', %4)")
                       .arg(m.id)
                       .arg(m.max, m.min)
                       .arg(m.form));
        // The doubled quote escapes the apostrophe for SQL; pitanie is expected back with a single
        // quote.
        w.kb().run(QStringLiteral("insert into mineral_name_ru values (%1, 'Минерал %1', 'пит''ание', 'опис', 'Корал "
                                  "%1', 'Продукт24 %1')")
                       .arg(m.id));
    }
    auto engine = w.prepared(w.input(40));
    insertDiagnosis(w, 1, 15, 0.04);
    insertDiagnosis(w, 2, 15, 0.02);
    insertDiagnosis(w, 3, 10, 0.01);
    // spine is called before mineralsAndVitamins here, as in the engine's run order.
    engine->spine();
    engine->mineralsAndVitamins(w.found().onko);
    const IniDocument& r = engine->results();
    // kol counts all six minerals, including the one whose lists match no diagnosis.
    EXPECT_EQ(r.readString("mineral", "kol", "?"), "6");
    for (const Mineral& m : minerals) {
        EXPECT_EQ(r.readString("mineral", QStringLiteral("i%1").arg(m.id), "?"), m.i) << m.id;
        EXPECT_EQ(r.readString("mineral", QStringLiteral("n%1").arg(m.id), "?"), m.n) << m.id;
        db::Result row = w.data().local().query(QStringLiteral("select * from mineral where id=%1").arg(m.id));
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.text("val1"), m.val1) << m.id;
        EXPECT_EQ(row.text("name_koral"), m.products ? QStringLiteral("Корал %1").arg(m.id) : QString()) << m.id;
        EXPECT_EQ(row.text("name_24"), m.products ? QStringLiteral("Продукт24 %1").arg(m.id) : QString()) << m.id;
        EXPECT_EQ(row.text("pitanie"), "пит'ание");
    }
}

TEST(EngineSelections, VitaminsNeedTwoTopReadingsOrTheMarker)
{
    struct Case {
        double za5;
        std::array<const char*, 4> values; // vitamins 1, 2, 3, 9
    };
    // Flat readings at 40: row 3 is the top of every point (ids 3, 8, 13 ...).
    const Case cases[] = {{10, {"1", "0.2", "1", "1"}}, {20, {"0.2", "0.2", "1", "0.2"}}};
    EngineWorld w;
    // Each pair holds a vitamin id and its sp list of reading ids.
    const std::pair<int, const char*> vitamins[] = {{1, "3"}, {2, "3,8"}, {3, "1,2"}, {9, "4"}};
    for (const auto& [id, sp] : vitamins) {
        w.kb().run(QStringLiteral("insert into sp_vitamin (id, sp) values (%1, '%2')").arg(id).arg(QLatin1String(sp)));
        w.kb().run(QStringLiteral("insert into sp_vitamin_name_ru values (%1, 'Витамин %1', 'пит', 'опис', 'Группа', "
                                  "'Продукт %1', 'Корал')")
                       .arg(id));
    }
    for (const Case& c : cases) {
        // The readings are reset to flat 10 in each pass, so the previous case's ZA5 does not
        // carry over.
        w.flat(10);
        w.set("ZA", 5, c.za5);
        const IniDocument r = w.run(w.input(40));
        for (int y = 1; y <= 4; ++y) {
            EXPECT_EQ(r.readString("gr_vit", QStringLiteral("n%1").arg(y), "?"),
                      QStringLiteral("Витамин %1").arg(vitamins[y - 1].first));
            EXPECT_EQ(r.readString("gr_vit", QStringLiteral("v%1").arg(y), "?"), c.values[size_t(y - 1)])
                << y << " za5 " << c.za5;
        }
        // Unlike pozvon and mineral, gr_vit is expected to have no kol key.
        EXPECT_FALSE(r.hasKey("gr_vit", "kol"));
        // The local vitamin row copies the product name and group from the knowledge base names.
        db::Result row = w.data().local().query("select * from vitamin where id=2");
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.text("name_k"), "Продукт 2");
        EXPECT_EQ(row.text("pr_gr"), "Группа");
    }
}

} // namespace
