// The history record of a test.
#include "EngineWorld.h"

#include <gtest/gtest.h>

namespace {

// Runs the whole diagnosis twice, once per usb mode, and checks the dan row that storeTest inserts
// and the complaint copied into base/date.ini.
TEST(EngineSaveDan, StoresTheTestWithTheReadingsOfTheCurrentMode)
{
    struct Case {
        int usb;
        int i1, za5; // expected I1 and ZA5
    };
    // With usb 0 the row is expected to carry the readings set inside the loop (12 and 25); with
    // usb 1 it carries those stored under "izmerusb" before the loop (512 and 731).
    const Case cases[] = {{0, 12, 25}, {1, 512, 731}};
    EngineWorld w;
    w.set("I", 1, 512);
    w.set("ZA", 5, 731);
    // These values are stored under "izmerusb" first; the sets inside the loop then change the
    // current I1 and ZA5 without touching this stored copy.
    w.storeReadings("izmerusb");
    w.data().session().testKind = 2;
    int previous = 0;
    for (const Case& c : cases) {
        w.flat(10);
        w.set("I", 1, 12);
        w.set("ZA", 5, 25);
        EngineInput in = w.input(40);
        in.usb = c.usb;
        in.organs = {1, 0, 1, 0};
        // Single quotes, double quotes and a backslash must all come back unchanged from both the
        // database row and the ini file.
        in.complaint = QStringLiteral("Болит 'голова' \\ и \"спина\"");
        in.company = {1, QStringLiteral("Компания")};
        w.storeReadings();
        DiagnosisEngine engine(w.data(), in);
        engine.fillInputTable();
        engine.runDiagnosis();
        const int id = engine.storeTest(QStringLiteral("20241210 0905_1.zip"));
        // Each stored test must get a larger id than the one stored before it.
        EXPECT_GT(id, previous);
        previous = id;
        db::Result row = w.data().local().query(QStringLiteral("select * from dan where id=%1").arg(id));
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.text("galoba"), in.complaint);
        EXPECT_EQ(row.text("vid_diag"), "Компания");
        EXPECT_EQ(row.toInt("kat_diag"), 2);
        EXPECT_EQ(row.toInt("id_pos"), 1);
        EXPECT_EQ(row.toInt("id_pac"), 7);
        EXPECT_EQ(row.toInt("or1"), 1);
        EXPECT_EQ(row.toInt("or2"), 0);
        EXPECT_EQ(row.toInt("or3"), 1);
        EXPECT_EQ(row.toInt("I1"), c.i1) << c.usb;
        EXPECT_EQ(row.toInt("ZA5"), c.za5) << c.usb;
        // A3 is never set, so it keeps the flat reading of 10.
        EXPECT_EQ(row.toInt("A3"), 10);
        EXPECT_EQ(row.text("prim"), "*");
        EXPECT_EQ(row.text("file_name"), "20241210 0905_1.zip");
        EXPECT_FALSE(row.isNull("data_pr"));
        const IniDocument r = IniDocument::load(w.folder().file("base/date.ini"));
        EXPECT_EQ(r.readString("osn", "galob", "?"), in.complaint);
    }
}

} // namespace
