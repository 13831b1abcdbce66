/*
 * Checks the register commands of zentor-cli against a station built through ToolStation, covering
 * patients list and show, history list and export. Each command is checked in aligned text, JSON
 * or CSV. A name holding a comma, quotes and a line break must come through each format whole.
 * JSON is read with Qt. Exported CSV is read by Python's csv module, so quoting is judged by a
 * reader other than the writer. Expected ids and archive paths come from the output of the "run"
 * calls in SetUp, so every test depends on that fixture's order and output lines.
 */
#include "ToolStation.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using ToolRun = ToolStation::Run;

// A name that CSV, JSON and aligned text must all carry whole.
const QString kAwkwardName = QStringLiteral("Иванов, Пётр \"Младший\"\nвторая строка");
const QString kPlainName = QStringLiteral("Сидорова Анна");

QJsonDocument json(const ToolRun& run)
{
    // The run's output lines are joined back with line breaks before parsing. A parse failure is
    // recorded without stopping the test and yields a null document, whose array() or object() is
    // empty, so the size checks that follow fail too.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.join('\n').toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(error.errorString());
    return document;
}

// The rows of a CSV file as Python's csv module reads them, handed over as JSON.
QJsonArray csvRows(const QString& path)
{
    // DictReader keys each row by the header line and gives every value as a string, which is why
    // callers use toString().toInt(). If Python fails, its standard output does not parse as JSON
    // and the returned array is empty.
    QProcess python;
    python.start("python3",
                 {"-c",
                  "import csv, json, sys\n"
                  "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                  "    print(json.dumps(list(csv.DictReader(f))))\n",
                  path});
    python.waitForFinished();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// A station with two patients: the awkward name with a primary and a repeat test, the plain
// name with a primary test; all three made by "run", as in a practice.
class RegisterCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ToolRun set = station.setUp();
        ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
        const ToolRun first = station.tool(station.runArgs(
            {"--new-patient", kAwkwardName, "--birth", "01.02.1975", "--sex", "1", "--company", "1", "--kind", "1"}));
        ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
        awkwardId = first.out.value(2).toInt();
        const ToolRun second = station.tool(station.runArgs(
            {"--new-patient", kPlainName, "--birth", "31.12.1990", "--sex", "0", "--company", "1", "--kind", "1"}));
        ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
        plainId = second.out.value(2).toInt();
        const ToolRun repeat = station.tool(station.runArgs(
            {"--patient", QString::number(awkwardId), "--company", "1", "--kind", "2", "--complaints", "a, \"b\""}));
        ASSERT_EQ(repeat.exitCode, 0) << qPrintable(repeat.err);
        // The order is fixed: the awkward patient's primary test, the plain patient's primary
        // test, then the awkward patient's repeat. Tests index it as archives[1] and archives[2].
        archives = {first.out.value(0), second.out.value(0), repeat.out.value(0)};
    }

    ToolRun tool(const QStringList& args) const { return station.tool(args); }

    ToolStation station;
    int awkwardId = 0;
    int plainId = 0;
    // Each entry begins with "arh/", as the tests compare it with "arh/" plus the archive name
    // that JSON and CSV give.
    QStringList archives; // relative to the folder
};

TEST_F(RegisterCommands, PatientsListAndShowAsTextAndJson)
{
    const ToolRun text = tool({"patients", "list"});
    ASSERT_EQ(text.exitCode, 0) << qPrintable(text.err);
    ASSERT_EQ(text.out.size(), 3); // the title row and one line per patient, the line break shown as a space
    EXPECT_TRUE(text.out[0].startsWith("ID  NAME"));
    // In aligned text the name's line break must come out as a space.
    EXPECT_TRUE(text.out[1].contains(QString(kAwkwardName).replace('\n', ' ')));
    EXPECT_TRUE(text.out[1].contains("1975-02-01  male"));
    // Aligned: the birth dates start in one column.
    EXPECT_EQ(text.out[1].indexOf("1975-02-01"), text.out[2].indexOf("1990-12-31"));

    // The awkward patient was made first and comes first. Its whole object is kept for comparison
    // with "patients show --json".
    const QJsonArray all = json(tool({"patients", "list", "--json"})).array();
    ASSERT_EQ(all.size(), 2);
    const QJsonObject awkward = all[0].toObject();
    EXPECT_EQ(awkward["id"].toInt(), awkwardId);
    EXPECT_EQ(awkward["name"].toString(), kAwkwardName);
    EXPECT_EQ(awkward["birth_date"].toString(), "1975-02-01");
    EXPECT_EQ(awkward["sex"].toString(), "male");
    // With a default of true, a missing key fails this check instead of passing as false.
    EXPECT_EQ(awkward["marked_for_deletion"].toBool(true), false);
    EXPECT_EQ(all[1].toObject()["sex"].toString(), "female");

    struct Case {
        QStringList args;
        QList<int> ids;
    };
    // "пётр" finds "Пётр", so the search ignores letter case. "%" finds no one, so it is not taken
    // as match-anything. "--limit 1" keeps the first patient in list order.
    const Case cases[] = {
        {{"--find", "пётр"}, {awkwardId}},
        {{"--find", "Анна"}, {plainId}},
        {{"--find", "%"}, {}},
        {{"--limit", "1"}, {awkwardId}},
    };
    for (const Case& c : cases) {
        const QJsonArray found = json(tool(QStringList{"patients", "list", "--json"} + c.args)).array();
        QList<int> ids;
        for (const QJsonValue& patient : found)
            ids << patient.toObject()["id"].toInt();
        EXPECT_EQ(ids, c.ids) << qPrintable(c.args.join(' '));
    }

    EXPECT_EQ(json(tool({"patients", "show", QString::number(awkwardId), "--json"})).object(), awkward);
    const ToolRun shown = tool({"patients", "show", QString::number(plainId)});
    ASSERT_EQ(shown.exitCode, 0) << qPrintable(shown.err);
    EXPECT_TRUE(shown.out.contains(QRegularExpression("^name +" + kPlainName + "$")));
    // An id with no patient is a refusal, exit 1, not wrong usage, exit 2.
    const ToolRun missing = tool({"patients", "show", "999"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("no patient 999"));
}

TEST_F(RegisterCommands, HistoryListAsTextAndJson)
{
    const QJsonArray all = json(tool({"history", "list", "--json"})).array();
    ASSERT_EQ(all.size(), 3);
    const QJsonArray own = json(tool({"history", "list", "--patient", QString::number(awkwardId), "--json"})).array();
    ASSERT_EQ(own.size(), 2);
    // Newest first: the repeat test, then the primary one.
    const QJsonObject repeat = own[0].toObject();
    EXPECT_EQ(repeat["kind"].toString(), "repeat");
    EXPECT_EQ(own[1].toObject()["kind"].toString(), "primary");
    EXPECT_EQ(repeat["patient_id"].toInt(), awkwardId);
    EXPECT_EQ(repeat["complaints"].toString(), "a, \"b\"");
    EXPECT_EQ("arh/" + repeat["archive"].toString(), archives[2]);
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$").match(repeat["date"].toString()).hasMatch())
        << qPrintable(repeat["date"].toString());
    EXPECT_FALSE(repeat["gall_bladder_removed"].toBool(true));
    // The readings as the readings file gave them: row by row, point by point.
    const QJsonArray rows = repeat["readings"].toArray();
    ASSERT_EQ(rows.size(), 5);
    // The expected value for row 1, point 2 is 12 + (7 + 6) % 11 = 14. Values range from 12 to 22
    // over 5 rows of 14 points.
    for (int row = 0; row < 5; ++row)
        for (int point = 0; point < 14; ++point)
            EXPECT_EQ(rows[row].toArray()[point].toInt(), 12 + (row * 7 + point * 3) % 11) << row << " " << point;

    const ToolRun text = tool({"history", "list", "--patient", QString::number(plainId)});
    ASSERT_EQ(text.exitCode, 0) << qPrintable(text.err);
    ASSERT_EQ(text.out.size(), 2);
    EXPECT_TRUE(text.out[0].startsWith("ID  DATE"));
    EXPECT_TRUE(text.out[1].contains("primary")) << qPrintable(text.out[1]);
    // Text output names the archive without the "arh/" folder.
    EXPECT_TRUE(text.out[1].contains(QString(archives[1]).remove("arh/")));
}

TEST_F(RegisterCommands, ExportWritesCsvAndArchivesThatReadBack)
{
    const QString target = station.scratch.filePath("export");
    const ToolRun run = tool({"export", "--to", target});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);

    const QJsonArray patients = csvRows(target + "/patients.csv");
    ASSERT_EQ(patients.size(), 2);
    EXPECT_EQ(patients[0].toObject()["name"].toString(), kAwkwardName);
    EXPECT_EQ(patients[0].toObject()["birth_date"].toString(), "1975-02-01");
    EXPECT_EQ(patients[1].toObject()["name"].toString(), kPlainName);
    EXPECT_EQ(patients[1].toObject()["sex"].toString(), "female");

    const QJsonArray history = csvRows(target + "/history.csv");
    ASSERT_EQ(history.size(), 3);
    const QJsonArray listed = json(tool({"history", "list", "--json"})).array();
    // The CSV rows must come in the same order as "history list --json", newest first. ZA5 must
    // equal readings[4][13], the last point of the fifth row.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject row = history[i].toObject();
        const QJsonObject test = listed[i].toObject();
        EXPECT_EQ(row["id"].toString().toInt(), test["id"].toInt());
        EXPECT_EQ(row["date"].toString(), test["date"].toString());
        EXPECT_EQ(row["complaints"].toString(), test["complaints"].toString());
        EXPECT_EQ(row["ZA5"].toString().toInt(), test["readings"].toArray()[4].toArray()[13].toInt());
        // The archive beside the tables, byte for byte.
        QFile copy(target + "/arh/" + row["archive"].toString());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << qPrintable(copy.fileName());
        EXPECT_EQ(copy.readAll(), station.folder.read("arh/" + row["archive"].toString()));
    }

    // A second export into the same folder would mix two states: refused, nothing changed.
    const ToolRun again = tool({"export", "--to", target});
    // The refusal exits 1. The earlier parse of patients.csv must match again, showing the first
    // export's files were left as they were.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("not empty")) << qPrintable(again.err);
    EXPECT_EQ(csvRows(target + "/patients.csv"), patients);
}

TEST_F(RegisterCommands, ExportOfAHistoryWhoseArchiveIsGoneSaysSoAndExitsOne)
{
    // This removes the plain patient's archive. The export still writes all three history rows and
    // copies the two archives it finds, then exits 1 and names the missing one.
    ASSERT_TRUE(QFile::remove(station.folder.file(archives[1])));
    const QString target = station.scratch.filePath("export");
    const ToolRun run = tool({"export", "--to", target});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QString(archives[1]).remove("arh/"))) << qPrintable(run.err);
    EXPECT_EQ(csvRows(target + "/history.csv").size(), 3);
    EXPECT_EQ(QDir(target + "/arh").entryList(QDir::Files).size(), 2);
}

} // namespace
