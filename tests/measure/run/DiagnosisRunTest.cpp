/*
 * Tests DiagnosisRun over a temporary program folder and local database, with its engine and page
 * stages replaced by lambdas. These record what they were asked, write the results file, and write
 * one 1000-byte bitmap per page. SetUp gives each message number the text U plus that number, so
 * dialogs and progress lines show which message appeared. It also adds patient 1, packs the
 * template archive, and sends desktop opening into a list. The tests check the pr_sb run marker,
 * the archive and its history row, refusals and failures that keep the marker at 1 and store
 * nothing, the page plan by kind and company, and reopening stored results.
 */
#include "station/measure/run/DiagnosisRun.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/Desktop.h"
#include "common/IniDocument.h"
#include "common/SqlText.h"
#include "common/ZipArchive.h"
#include "station/data/DataModule.h"
#include "station/measure/run/ResultArchive.h"
#include "station/pages/ResultPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Keeps every progress line and the last waiting state, so tests can check that waiting is
// switched off at the end.
class RecordingProgress : public RunProgress {
public:
    void addLine(const QString& line) override { lines << line; }
    void setWaiting(bool on) override { waiting = on; }
    QStringList lines;
    bool waiting = false;
};

// Company is built in the order id, then name.
Company company(const QString& name, int id) { return {id, name}; }

// A run over a real program folder and local database. The engine stages write the results
// file and the pages write one bitmap-named file each, so the run's own steps are what is tested.
class DiagnosisRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.openLocal();
        data.operatorId = 17;
        for (int n : {32, 33, 34, 35, 36, 37, 38, 42, 43, 44, 54, 55, 83})
            data.session().setU(n, QStringLiteral("U%1").arg(n));
        data.local().execute("insert into pacient (id, fio, beth, sex) values (1, 'Иванов Иван', '1980-03-05', 1)");
        data.session().patientId = 1;
        folder.write("template/lex1.bmp", "BM");
        QString error;
        // The template archive holds a single bitmap. Creating it must succeed for any run to
        // start.
        ASSERT_TRUE(zip::create(data.path("img/shablon.imz"), {folder.file("template/lex1.bmp")}, &error));
        // Opening a file only records its local path and reports success. TearDown clears the
        // opener so it does not record into a finished test.
        desktop::setOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override { desktop::setOpener({}); }

    DiagnosisRun::Stages stages()
    {
        DiagnosisRun::Stages s;
        s.fillInputTable = [this](const Company& company) { filledFor = company.id; };
        // Writes the results file as UTF-16LE with one key, where the later steps of the run
        // expect to find it.
        s.runDiagnosis = [this] {
            IniDocument results;
            results.setEncoding(IniDocument::Encoding::Utf16Le);
            results.writeString("osn", "galob", "test");
            results.save(data.path("base/date.ini"));
        };
        // Records each page asked for. It throws for the page named in failingPage, and otherwise
        // writes TD/<generator>.bmp.
        s.drawPage = [this](const QString& generator, int, const DiagnosisRun::Stages::PageSaved&) {
            drawn << generator;
            if (generator == failingPage)
                throw std::runtime_error("page failed");
            QFile page(data.path("TD/" + generator + ".bmp"));
            page.open(QIODevice::WriteOnly);
            page.write(QByteArray(1000, 'B'));
        };
        // Checks that the archive already exists before inserting its history row for operator 17,
        // then returns the new row's id.
        s.storeTest = [this](const QString& archiveFile) {
            EXPECT_TRUE(QFileInfo::exists(data.path("arh/" + archiveFile))) << "the archive comes before its row";
            data.local().execute("insert into dan (id_pos, id_pac, data_pr, file_name) values (17, 1, now(), "
                                 + sql::text(archiveFile) + ")");
            return int(data.local().lastInsertId());
        };
        return s;
    }

    // A missing key reads as -1, which tells "never written" apart from 0 and 1.
    int runMarker() const { return ini::readInteger(data.path("base/tavrix.ini"), "Options", "pr_sb", -1); }

    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data{folder.path(), dialogs};
    RecordingProgress progress;
    QStringList drawn;
    QStringList opened;
    QString failingPage;
    int filledFor = 0;
};

// The company reaches the run as a value: a name of any length runs, and the progress shows its
// first 20 characters.
TEST_F(DiagnosisRunTest, ACompanyWithALongNameRuns)
{
    // The name is 129 characters long. The first progress line joins U34 and the first 20 of them.
    const QString name = QStringLiteral("Компания ") + QString(120, QLatin1Char('x'));
    DiagnosisRun run(data, stages(), progress);
    ASSERT_TRUE(run.run(company(name, 12345), {}).completed) << qPrintable(dialogs.texts().join("|"));
    EXPECT_EQ(filledFor, 12345);
    EXPECT_EQ(progress.lines.value(0), "U34 " + name.left(20));
}

TEST_F(DiagnosisRunTest, CompletedRunStoresHistoryArchiveAndClearsTheMarker)
{
    DiagnosisRun run(data, stages(), progress);
    const auto outcome = run.run(company("Компания", 5), {});
    ASSERT_TRUE(outcome.completed) << qPrintable(dialogs.texts().join("|"));
    EXPECT_EQ(runMarker(), 0);
    // Kind 1 with company 5 draws the four pages ending with naznach. The marker is cleared to 0.
    EXPECT_EQ(drawn, QStringList({"lexmark", "pozvonok", "recom", "naznach"}));
    EXPECT_EQ(filledFor, 5);
    EXPECT_EQ(progress.lines, QStringList({"U34 Компания", "U35", "U36", "U37", "U42", "U43"}));
    EXPECT_FALSE(progress.waiting);

    // The row's file name, with "arh/" in front, is the archive path. The name ends with operator
    // 17.
    db::Result row = data.local().query("select file_name from dan where id=" + QString::number(outcome.historyId));
    ASSERT_TRUE(row.next());
    EXPECT_EQ("arh/" + row.text("file_name"), outcome.archive);
    EXPECT_TRUE(outcome.archive.endsWith("_17.zip"));
    QStringList names;
    QString error;
    ASSERT_TRUE(zip::entries(data.path(outcome.archive), &names, &error)) << qPrintable(error);
    names.sort();
    // The archive holds the results file and the four pages. unzip -t then checks that its
    // contents read back intact.
    EXPECT_EQ(names, QStringList({"date.ini", "lexmark.bmp", "naznach.bmp", "pozvonok.bmp", "recom.bmp"}));
    QProcess unzip;
    unzip.start("unzip", {"-t", data.path(outcome.archive)});
    ASSERT_TRUE(unzip.waitForFinished());
    EXPECT_EQ(unzip.exitCode(), 0);
    // The results file has left base, one file was opened, and img/tmp is left empty.
    EXPECT_FALSE(QFile::exists(data.path("base/date.ini")));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(QDir(data.path("img/tmp")).isEmpty());
}

TEST_F(DiagnosisRunTest, SecondRunInTheSameMinuteKeepsTheFirstArchive)
{
    DiagnosisRun run(data, stages(), progress);
    const auto first = run.run(company("Компания", 5), {});
    const auto second = run.run(company("Компания", 5), {});
    ASSERT_TRUE(first.completed && second.completed);
    // When both archives share the stamp before '_', the second gets the suffix -2. In any case,
    // neither overwrites the other.
    if (first.archive.left(first.archive.indexOf('_')) == second.archive.left(second.archive.indexOf('_'))) {
        EXPECT_TRUE(second.archive.endsWith("_17-2.zip")) << qPrintable(second.archive);
    }
    EXPECT_NE(first.archive, second.archive);
    EXPECT_TRUE(QFile::exists(data.path(first.archive)));
    EXPECT_TRUE(QFile::exists(data.path(second.archive)));
}

TEST_F(DiagnosisRunTest, RefusalsLeaveTheMarkerSet)
{
    struct Case {
        const char* name;
        bool answer;
        std::optional<Company> company;
        QString shown;
    };
    // Declining the confirmation shows U32 and U33 joined by CR LF. Having no company shows U44.
    // Neither case draws a page.
    const Case cases[] = {
        {"declined", false, company("Компания", 5), "U32\r\nU33"},
        {"no company", true, std::nullopt, "U44"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.answerNext(c.answer);
        DiagnosisRun run(data, stages(), progress);
        EXPECT_FALSE(run.run(c.company, {}).completed) << c.name;
        EXPECT_EQ(runMarker(), 1) << c.name;
        EXPECT_EQ(dialogs.shown().back().text, c.shown) << c.name;
        EXPECT_TRUE(drawn.isEmpty()) << c.name;
    }
    // Neither refusal leaves a history row.
    EXPECT_EQ(data.local().query("select * from dan").rowCount(), 0);
}

TEST_F(DiagnosisRunTest, FailingPageDiscardsThePagesAndStoresNothing)
{
    // The third page fails. Its message starts with U38 and U83, the drawn pages are removed from
    // TD, and nothing is stored.
    failingPage = "recom";
    DiagnosisRun run(data, stages(), progress);
    EXPECT_FALSE(run.run(company("Компания", 5), {}).completed);
    EXPECT_EQ(runMarker(), 1);
    EXPECT_TRUE(dialogs.shown().back().text.startsWith("U38\r\nU83"));
    EXPECT_TRUE(QDir(data.path("TD")).isEmpty());
    EXPECT_TRUE(QDir(data.path("img/tmp")).isEmpty());
    EXPECT_EQ(data.local().query("select * from dan").rowCount(), 0);
    EXPECT_FALSE(progress.waiting);
}

// The archive takes its name from the moved results file: a run whose file stays behind ends
// there, and no later run overwrites an archive.
TEST_F(DiagnosisRunTest, ResultsFileThatCannotBeMovedEndsTheRunAndKeepsEveryArchive)
{
    const auto stored = DiagnosisRun(data, stages(), progress).run(company("Компания", 5), {});
    ASSERT_TRUE(stored.completed);
    const QByteArray storedBytes = folder.read(stored.archive);
    auto blocked = stages();
    // Draws no page. Instead it leaves a folder named date.ini, with a file inside, in TD, where
    // the results file has to go.
    blocked.drawPage = [this](const QString& generator, int, const DiagnosisRun::Stages::PageSaved&) {
        drawn << generator;
        // Something in the way of the results file: a folder of that name that cannot be removed.
        folder.write("TD/date.ini/in-the-way", "x");
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        dialogs.clear();
        EXPECT_FALSE(DiagnosisRun(data, blocked, progress).run(company("Компания", 5), {}).completed);
        // The confirmation, then the one message.
        ASSERT_EQ(dialogs.shown().size(), 2u) << qPrintable(dialogs.texts().join('|'));
        EXPECT_EQ(dialogs.shown().back().kind, "error");
        EXPECT_TRUE(dialogs.shown().back().text.contains("date.ini")) << qPrintable(dialogs.shown().back().text);
        EXPECT_EQ(runMarker(), 1);
        EXPECT_FALSE(progress.waiting);
    }
    // arh still holds only the first archive, byte for byte, and its single history row.
    EXPECT_EQ(QDir(data.path("arh")).entryList(QDir::Files), QStringList({QFileInfo(stored.archive).fileName()}));
    EXPECT_EQ(folder.read(stored.archive), storedBytes);
    EXPECT_EQ(data.local().query("select * from dan").rowCount(), 1);
}

TEST(DiagnosisRunPlan, GeneratorsByKindAndCompany)
{
    struct Case {
        int kind;
        int company;
        bool recom;
        QStringList pages;
    };
    const Case cases[] = {
        {1, 11, false, {"lexmark", "pozvonok", "recom", "Dnona"}},
        {1, 20, true, {"lexmark", "pozvonok", "recom", "recom2"}},
        {1, 22, false, {"lexmark", "pozvonok", "recom", "life4"}},
        {1, 33, false, {"lexmark", "pozvonok", "recom", "cent_region"}},
        {1, 34, false, {"lexmark", "pozvonok", "recom", "delt_treyd"}},
        {1, 7, false, {"lexmark", "pozvonok", "recom", "naznach"}},
        {2, 34, false, {"sec_lex", "Snaznach"}},
        {2, 20, false, {"sec_lex"}},
        {2, 11, true, {"sec_lex", "Dnona", "recom2"}},
        {3, 5, true, {}},
    };
    // The cases show kind 2 leaving out the first pages, and recom adding recom2 for some
    // companies. Kind 3 draws nothing.
    for (const Case& c : cases)
        EXPECT_EQ(ResultPages::generatorsFor(c.kind, c.company, c.recom), c.pages) << c.kind << "/" << c.company;
}

TEST_F(DiagnosisRunTest, OpeningStoredResults)
{
    DiagnosisRun run(data, stages(), progress);
    const auto outcome = run.run(company("Компания", 5), {});
    ASSERT_TRUE(outcome.completed);
    QFile::remove(data.path("TD/lexmark.bmp"));
    opened.clear();
    // mid(4) drops "arh/", since openStored takes the bare archive name. It puts the removed page
    // back in TD and opens once.
    EXPECT_TRUE(result_archive::openStored(data, outcome.archive.mid(4)));
    EXPECT_TRUE(QFile::exists(data.path("TD/lexmark.bmp")));
    EXPECT_EQ(opened.size(), 1);

    QFile::remove(data.path(outcome.archive));
    dialogs.clear();
    // A missing archive shows U54 and U55, and TD ends empty.
    EXPECT_FALSE(result_archive::openStored(data, outcome.archive.mid(4)));
    EXPECT_EQ(dialogs.shown().back().text, "U54\r\nU55");
    EXPECT_TRUE(QDir(data.path("TD")).isEmpty());
}

TEST_F(DiagnosisRunTest, MidnightResultsGiveAnEightDigitStamp)
{
    DiagnosisRun::Stages s = stages();
    // Each page sets the results file's time to midnight while the file is still in base. The
    // archive stamp then has eight digits and no time part.
    s.drawPage = [this](const QString&, int, const DiagnosisRun::Stages::PageSaved&) {
        // The results file is moved into TD after the pages; set its time where it is.
        QFile results(data.path("base/date.ini"));
        results.open(QIODevice::ReadWrite);
        results.setFileTime(QDateTime(QDate(2024, 12, 10), QTime(0, 0)), QFileDevice::FileModificationTime);
    };
    DiagnosisRun run(data, s, progress);
    const auto outcome = run.run(company("Компания", 5), {});
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.archive, "arh/20241210_17.zip");
}

} // namespace
