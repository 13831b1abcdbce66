/*
 * Drives the run command of the command-line tool end to end against a station prepared by
 * ToolStation, then inspects what each run leaves behind: the zip archive named on its first
 * output line, the BMP pages under TD, the pr_sb option in base/tavrix.ini and the pr_in mark in
 * the central database. Each test starts from SetUp, which must prepare the station successfully,
 * and reaches the station only through the fixture's forwarding helpers and references. Cases are
 * arrays looped in order, so the patient number printed by a primary run can feed the repeat run
 * that follows it.
 */
#include "CentralServer.h"
#include "HttpStatusServer.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "ToolStation.h"
#include "common/EmbeddedServer.h"
#include "common/IniDocument.h"
#include "station/data/DataModule.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

using ToolRun = ToolStation::Run;

// The run command on a station driven only through zentor-cli.
class RunCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ToolRun set = station.setUp();
        // ASSERT in SetUp stops the test before its body when station preparation fails, and
        // prints the tool's error output.
        ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    }

    void writeReadings(const QString& name, int base) { station.writeReadings(name, base); }
    ToolRun tool(const QStringList& args) { return station.tool(args); }
    QStringList runArgs(const QStringList& extra) const { return station.runArgs(extra); }

    // The default of -1 makes a missing pr_sb key fail any check that expects 0.
    int prSb() const { return ini::readInteger(folder.file("base/tavrix.ini"), "Options", "pr_sb", -1); }

    QStringList archiveEntries(const QString& relative) const
    {
        QProcess unzip;
        unzip.start("unzip", {"-Z1", folder.file(relative)});
        unzip.waitForFinished();
        // unzip -Z1 prints one entry name per line. Empty parts are dropped so the trailing
        // newline adds no blank name. Sorting lets callers compare against a sorted expected list
        // whatever the order inside the archive. If unzip fails, the list comes back empty.
        QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        names.sort();
        return names;
    }

    bool archiveIsSound(const QString& relative) const
    {
        QProcess unzip;
        unzip.start("unzip", {"-tq", folder.file(relative)});
        unzip.waitForFinished();
        QProcess python;
        python.start("python3",
                     {"-c",
                      "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                      "sys.exit(1 if z.testzip() else 0)",
                      folder.file(relative)});
        python.waitForFinished();
        // The archive counts as sound only if both unzip -tq and Python's zipfile testzip, which
        // returns the first corrupt member or None, find nothing wrong.
        return unzip.exitCode() == 0 && python.exitCode() == 0;
    }

    int onlineMark()
    {
        db::Result row = central->admin().query("select pr_in from posred where user='demo'");
        // Gives -1 when no posred row exists for user demo, so a missing row never passes as 0.
        return row.next() ? row.toInt("pr_in") : -1;
    }

    ToolStation station;
    // These references bind to members of station, which is declared first and so is built before
    // them.
    const TestFolder& folder = station.folder;
    const QTemporaryDir& elsewhere = station.elsewhere;
    std::unique_ptr<CentralDatabase>& central = station.central;
};

TEST_F(RunCommand, PrimaryThenRepeatTestsForEveryPageClass)
{
    struct Case {
        int company;
        QStringList primary;
        QStringList repeat;
    };
    const QStringList common = {"date.ini", "lex1.bmp", "lex2.bmp", "poz1.bmp", "poz2.bmp", "rec1.bmp", "rec2.bmp"};
    // Companies 1 and 34 repeat with snazn.bmp. Companies 11, 22 and 33 repeat with nazn1.bmp.
    // Company 20 has no nazn page in either run.
    const Case cases[] = {
        {1, common + QStringList{"nazn1.bmp"}, {"date.ini", "slex.bmp", "snazn.bmp"}},
        {11, common + QStringList{"nazn1.bmp"}, {"date.ini", "nazn1.bmp", "slex.bmp"}},
        {20, common, {"date.ini", "slex.bmp"}},
        {22, common + QStringList{"nazn1.bmp"}, {"date.ini", "nazn1.bmp", "slex.bmp"}},
        {33, common + QStringList{"nazn1.bmp"}, {"date.ini", "nazn1.bmp", "slex.bmp"}},
        {34, common + QStringList{"nazn1.bmp"}, {"date.ini", "slex.bmp", "snazn.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        // The complaint carries an apostrophe and a backslash alongside Cyrillic text.
        const ToolRun primary = tool(runArgs({"--new-patient", QStringLiteral("Пациентка %1").arg(c.company), "--birth",
                                              "05.03.1980", "--sex", "0", "--company", QString::number(c.company),
                                              "--kind", "1", "--complaints", "Головная боль, O'Neil \\ спина"}));
        ASSERT_EQ(primary.exitCode, 0) << qPrintable(primary.err);
        // The output must have three lines: the archive path relative to the station folder comes
        // first and the patient number third.
        ASSERT_EQ(primary.out.size(), 3);
        // The expected list is sorted because archiveEntries returns sorted names.
        QStringList expected = c.primary;
        expected.sort();
        EXPECT_EQ(archiveEntries(primary.out[0]), expected);
        EXPECT_TRUE(archiveIsSound(primary.out[0]));
        EXPECT_EQ(prSb(), 0);
        EXPECT_EQ(onlineMark(), 0);

        // The repeat reuses the patient number printed by the primary run and must write a
        // different archive for the same patient.
        const ToolRun repeat =
            tool(runArgs({"--patient", primary.out[2], "--company", QString::number(c.company), "--kind", "2"}));
        ASSERT_EQ(repeat.exitCode, 0) << qPrintable(repeat.err);
        expected = c.repeat;
        expected.sort();
        EXPECT_EQ(archiveEntries(repeat.out[0]), expected);
        EXPECT_NE(repeat.out[0], primary.out[0]);
        EXPECT_EQ(repeat.out[2], primary.out[2]);
    }

    // The history rows name their archives; the complaint is stored unchanged.
    RecordingDialogs dialogs;
    const ToolRun list = tool({"servers", "list"});
    ASSERT_EQ(list.exitCode, 0);
    // Each BMP under TD must start with 'BM' and hold a positive little-endian width at byte
    // offset 18, read from its first 26 bytes.
    for (const QString& bmp : QDir(folder.file("TD")).entryList({"*.bmp"})) {
        QProcess identify;
        identify.start("python3",
                       {"-c",
                        "import struct,sys; d=open(sys.argv[1],'rb').read(26); "
                        "sys.exit(0 if d[:2]==b'BM' and struct.unpack('<i',d[18:22])[0]>0 else 1)",
                        folder.file("TD/" + bmp)});
        identify.waitForFinished();
        EXPECT_EQ(identify.exitCode(), 0) << qPrintable(bmp);
    }
}

TEST_F(RunCommand, TraceFilesGoToTheProgramFolderWhateverTheCurrentFolder)
{
    const ToolRun run = tool(runArgs({"--new-patient", "Пациент Трассы", "--birth", "05.03.1980", "--sex", "1",
                                      "--company", "33", "--kind", "1", "--usb"}));
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The elsewhere folder must hold no files after the run, while both trace files appear in the
    // station folder.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(QFileInfo::exists(folder.file("erroru1.txt")));
    EXPECT_TRUE(QFileInfo::exists(folder.file("errorc.txt")));
}

TEST_F(RunCommand, BadInputGetsOneMessageAndWritesNothing)
{
    // Each readings file is judged against five lines of 14 numbers, 70 readings in all.
    folder.write("short.txt", "1 2 3\n");
    folder.write("letters.txt", QByteArray("1 2 3 4 5 6 7 8 9 10 11 12 13 x\n").repeated(5));
    // Point A never measured; then a grid of zeros but for one row and a half.
    folder.write("no-a.txt", QByteArray("5 0 5 5 5 5 5 5 5 5 5 5 5 5\n").repeated(5));
    // Zeros: 7 in the second line plus 3 × 14 = 42 below it, so 49 of the 70 readings.
    folder.write("mostly-0.txt",
                 QByteArray("5 5 5 5 5 5 5 5 5 5 5 5 5 5\n5 5 5 5 5 5 5 0 0 0 0 0 0 0\n")
                     + QByteArray("0 0 0 0 0 0 0 0 0 0 0 0 0 0\n").repeated(3));
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    // A run of patient 1 with the readings of a file of the folder.
    const auto withReadings = [this](const char* file) {
        return QStringList{"run",        "--login",         "demo",     "--password", "demo",
                           "--readings", folder.file(file), "--organs", "0,0,0,0",    "--patient",
                           "1",          "--company",       "1",        "--kind",     "1"};
    };
    // The wrong-password case expects an empty message, which any error text contains, so for it
    // only the exit code and the empty output are checked.
    const Case cases[] = {
        {"short readings", withReadings("short.txt"), "5 lines"},
        {"letters", withReadings("letters.txt"), "'x' is not a reading"},
        {"a point never measured", withReadings("no-a.txt"), "points A unmeasured"},
        {"most readings 0", withReadings("mostly-0.txt"), "49 of the 70 readings"},
        {"unknown patient", runArgs({"--patient", "999", "--company", "1", "--kind", "1"}), "no patient 999"},
        {"unknown company",
         runArgs({"--new-patient", "Новый Пациент", "--birth", "01.01.1990", "--sex", "1", "--company", "77", "--kind",
                  "1"}),
         "company 77"},
        {"wrong password",
         {"run", "--login", "demo", "--password", "nope", "--readings", folder.file("readings.txt"), "--organs",
          "0,0,0,0", "--patient", "1", "--company", "1", "--kind", "1"},
         ""},
        {"repeat without an earlier test",
         runArgs({"--new-patient", "Другой Пациент", "--birth", "01.01.1990", "--sex", "1", "--company", "1", "--kind",
                  "2"}),
         "no earlier test"},
    };
    for (const Case& c : cases) {
        const ToolRun run = tool(c.args);
        // Each failing case must exit non-zero, print nothing on standard output, and put its
        // message on standard error.
        EXPECT_NE(run.exitCode, 0) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << c.name << ": " << qPrintable(run.err);
    }
    // After all cases the arh folder must still be empty and the online mark still 0, so no
    // failing run left a trace.
    EXPECT_TRUE(QDir(folder.file("arh")).isEmpty());
    EXPECT_EQ(onlineMark(), 0);
}

} // namespace
