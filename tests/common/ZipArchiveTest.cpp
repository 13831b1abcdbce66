/*
 * Checks the zip helpers: create and DeflateAhead write archives of bare file names, and entries,
 * readEntry, extractAll and extractOne read them. Results are cross-checked through QProcess with
 * the external unzip tool and Python's zipfile module. A Python builder also makes archives with
 * links, run bits and hostile paths. Each test gets a fresh temporary folder from the fixture,
 * removed when the test ends.
 */
#include "common/ZipArchive.h"
#include "common/ZipWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the program did not finish in time or did not exit normally.
struct ProcessRun {
    int exitCode = -1;
    QByteArray output;
};

ProcessRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits at most 60 s; on timeout the default ProcessRun, with -1 and no output, is returned.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

ProcessRun python(const char* script, const QStringList& arguments)
{
    // With -c, the script's sys.argv[1] is the first of the given arguments.
    return run(QStringLiteral("python3"), QStringList{"-c", QString::fromUtf8(script)} + arguments);
}

void writeFile(const QString& path, const QByteArray& content)
{
    // Missing parent folders are created first. A failed open ends only this helper through
    // ASSERT_TRUE, and the calling test goes on.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing output file simply fails the
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, and random bytes barely compress.
    QRandomGenerator generator(42);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// Every file below a folder, by path relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList names;
    const QDir root(folder);
    // Folders are listed as well as files, and symbolic links to folders are not entered. Without
    // QDir::Hidden, hidden entries are left out.
    for (const QFileInfo& info : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        names << info.fileName();
        if (info.isDir() && !info.isSymLink())
            for (const QString& inner : filesBelow(info.filePath()))
                names << info.fileName() + '/' + inner;
    }
    return names;
}

// Lists the archive with Python's reader: name, method, the level flags, size and CRC check.
constexpr const char* kDescribe = R"(
import json, sys, zipfile, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    out = {"bad": z.testzip(), "entries": [
        {"name": i.filename, "method": i.compress_type, "flags": i.flag_bits & 6,
         "md5": hashlib.md5(z.read(i)).hexdigest()} for i in z.infolist()]}
print(json.dumps(out))
)";

class ZipArchive : public ::testing::Test {
protected:
    // A fresh folder for each test, removed with the fixture.
    QTemporaryDir dir;
    QString path(const QString& relative) const { return dir.filePath(relative); }
};

TEST_F(ZipArchive, CreatedArchiveHoldsBareNamesAtMaximalCompressionAndRoundTrips)
{
    const QByteArray bitmap = randomBytes(200000);
    const QByteArray text = QByteArray("[osn]\r\nsred=7.5\r\n").repeated(500);
    writeFile(path("TD/lex1.bmp"), bitmap);
    writeFile(path("TD/sub/date.ini"), text);
    writeFile(path("TD/Печень.txt"), "печень");
    const QStringList files{path("TD/lex1.bmp"), path("TD/sub/date.ini"), path("TD/Печень.txt")};
    // An even second is used because the zip time field stores seconds in steps of two, so
    // readEntry can give the time back exactly.
    const QDateTime drawn(QDate(2012, 12, 25), QTime(14, 30, 6));
    {
        QFile page(path("TD/lex1.bmp"));
        ASSERT_TRUE(page.open(QIODevice::ReadWrite));
        ASSERT_TRUE(page.setFileTime(drawn, QFileDevice::FileModificationTime));
    }
    const QString archive = path("arh/20121225 1430_17.zip");
    QDir().mkpath(path("arh"));
    // A file that is not an archive already sits at the archive path and must be replaced;
    // afterwards the folder holds only the archive, so no temporary file is left.
    writeFile(archive, "an older file of that name, not an archive");

    QString error;
    ASSERT_TRUE(zip::create(archive, files, &error)) << qPrintable(error);
    EXPECT_EQ(QDir(path("arh")).entryList(QDir::Files), QStringList{"20121225 1430_17.zip"});

    QStringList names;
    ASSERT_TRUE(zip::entries(archive, &names, &error)) << qPrintable(error);
    // Entries carry bare names in the order given, with the subfolder dropped and the Cyrillic
    // name kept.
    EXPECT_EQ(names, QStringList({"lex1.bmp", "date.ini", QStringLiteral("Печень.txt")}));

    const ProcessRun test = run("unzip", {"-t", archive});
    EXPECT_EQ(test.exitCode, 0) << test.output.constData();

    const ProcessRun described = python(kDescribe, {archive});
    ASSERT_EQ(described.exitCode, 0) << described.output.constData();
    const QJsonObject listing = QJsonDocument::fromJson(described.output).object();
    // testzip answers null when every entry's CRC matches.
    EXPECT_TRUE(listing.value("bad").isNull());
    const QJsonArray entries = listing.value("entries").toArray();
    ASSERT_EQ(entries.size(), 3);
    const QByteArray contents[] = {bitmap, text, QByteArray("печень")};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject entry = entries[i].toObject();
        SCOPED_TRACE(entry.value("name").toString().toStdString());
        EXPECT_EQ(entry.value("name").toString(), names[i]);
        EXPECT_EQ(entry.value("method").toInt(), 8); // deflate
        EXPECT_EQ(entry.value("flags").toInt(), 2);  // maximal compression
        EXPECT_EQ(entry.value("md5").toString().toLatin1(),
                  QCryptographicHash::hash(contents[i], QCryptographicHash::Md5).toHex());
    }

    ASSERT_TRUE(zip::extractAll(archive, path("out"), &error)) << qPrintable(error);
    EXPECT_EQ(readFile(path("out/lex1.bmp")), bitmap);
    EXPECT_EQ(readFile(path("out/date.ini")), text);
    EXPECT_EQ(readFile(path(QStringLiteral("out/Печень.txt"))), "печень");

    // One entry read in memory, with the time it was written.
    QByteArray bytes;
    QDateTime modified;
    ASSERT_TRUE(zip::readEntry(archive, "lex1.bmp", &bytes, &error, &modified)) << qPrintable(error);
    EXPECT_EQ(bytes, bitmap);
    EXPECT_EQ(modified, drawn);
}

TEST_F(ZipArchive, FailedCreationLeavesTheOldArchiveAndNoTemporaryFiles)
{
    writeFile(path("a.txt"), "a");
    const QString archive = path("arh/old.zip");
    QDir().mkpath(path("arh"));
    QString error;
    ASSERT_TRUE(zip::create(archive, {path("a.txt")}, &error)) << qPrintable(error);
    // The first archive's bytes, kept to show that each failed attempt leaves it untouched.
    const QByteArray old = readFile(archive);

    EXPECT_FALSE(zip::create(archive, {path("a.txt"), path("missing.txt")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(archive), old);
    // Hidden files are listed too, so a leftover temporary file of any name would show here.
    EXPECT_EQ(QDir(path("arh")).entryList(QDir::Files | QDir::Hidden), QStringList{"old.zip"});

    writeFile(path("other/a.txt"), "b");
    EXPECT_FALSE(zip::create(archive, {path("a.txt"), path("other/a.txt")}, &error)); // the same bare name twice
    EXPECT_EQ(readFile(archive), old);

    // A missing target folder makes creation fail, and the folder is not created.
    EXPECT_FALSE(zip::create(path("missing/new.zip"), {path("a.txt")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

TEST_F(ZipArchive, AnArchiveOfNoFilesIsStillWrittenAndReadable)
{
    const QString archive = path("empty.zip");
    QString error;
    ASSERT_TRUE(zip::create(archive, {}, &error)) << qPrintable(error);
    // Seeded with a name, so the test shows that entries clears the list rather than appending to
    // it.
    QStringList names{"stale"};
    ASSERT_TRUE(zip::entries(archive, &names, &error)) << qPrintable(error);
    EXPECT_TRUE(names.isEmpty());
    const ProcessRun described = python(kDescribe, {archive});
    EXPECT_EQ(described.exitCode, 0) << described.output.constData();
    ASSERT_TRUE(zip::extractAll(archive, path("out"), &error)) << qPrintable(error);
}

// Pages handed over while a run draws the next ones: the archive holds every file as it is when
// the archive is written, also one that changed after it was handed over, one never handed over
// and one handed over twice, in the order asked for.
TEST_F(ZipArchive, FilesCompressedAheadAreWrittenAsTheyAreAtTheEnd)
{
    // Random data followed by a long run of one byte, so the entry holds both incompressible and
    // highly compressible data.
    const QByteArray first = randomBytes(300000) + QByteArray(400000, '\xff');
    writeFile(path("TD/lex1.bmp"), first);
    writeFile(path("TD/lex2.bmp"), QByteArray(500000, 'a'));
    writeFile(path("TD/date.ini"), "[osn]\r\n");
    QDir().mkpath(path("arh"));
    zip::DeflateAhead ahead;
    ahead.add(path("TD/lex1.bmp"));
    ahead.add(path("TD/lex2.bmp"));
    ahead.add(path("TD/lex1.bmp"));
    // Time for the compression to take the files as they were; the result must not depend on it.
    QThread::msleep(300);
    writeFile(path("TD/lex2.bmp"), QByteArray(500000, 'b'));
    // The new lex2 has the same size as the old one, so only its content and the modification time
    // pushed 5 s ahead tell them apart.
    QFile(path("TD/lex2.bmp")).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);

    QString error;
    const QString archive = path("arh/run.zip");
    // The order of this list, not the order of the add calls, sets the entry order.
    ASSERT_TRUE(ahead.write(archive, {path("TD/date.ini"), path("TD/lex1.bmp"), path("TD/lex2.bmp")}, &error))
        << qPrintable(error);
    EXPECT_EQ(run("unzip", {"-t", archive}).exitCode, 0);
    QStringList names;
    ASSERT_TRUE(zip::entries(archive, &names, &error));
    EXPECT_EQ(names, QStringList({"date.ini", "lex1.bmp", "lex2.bmp"}));
    ASSERT_TRUE(zip::extractAll(archive, path("out"), &error)) << qPrintable(error);
    EXPECT_EQ(readFile(path("out/date.ini")), "[osn]\r\n");
    EXPECT_EQ(readFile(path("out/lex1.bmp")), first);
    EXPECT_EQ(readFile(path("out/lex2.bmp")), QByteArray(500000, 'b'));
}

// Builds an archive with Python's writer: each argument is "name=content", "name@link" for a
// symbolic link, or "name!content" for an executable file.
constexpr const char* kBuild = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for spec in sys.argv[2:]:
        for sep, mode in (("@", 0o120777), ("!", 0o100755), ("=", 0o100644)):
            if sep in spec:
                name, data = spec.split(sep, 1)
                break
        info = zipfile.ZipInfo(name)
        info.create_system = 3
        info.external_attr = mode << 16
        z.writestr(info, data)
)";

TEST_F(ZipArchive, ExtractsSubfoldersBackslashPathsAndTheRunBit)
{
    const QString archive = path("upd/package.zip");
    QDir().mkpath(path("upd"));
    // img\\tmp\\p.bmp uses backslashes as separators, tavrix.new is stored executable, empty/ is a
    // folder entry, and top.txt lands on a file that already exists.
    const ProcessRun built = python(
        kBuild,
        {archive, "base/lang.ini=texts", "img\\tmp\\p.bmp=bitmap", "tavrix.new!#!/bin/sh", "empty/=", "top.txt=top"});
    ASSERT_EQ(built.exitCode, 0) << built.output.constData();
    writeFile(path("station/top.txt"), "old content");

    QString error;
    ASSERT_TRUE(zip::extractAll(archive, path("station"), &error)) << qPrintable(error);
    EXPECT_EQ(readFile(path("station/base/lang.ini")), "texts");
    EXPECT_EQ(readFile(path("station/img/tmp/p.bmp")), "bitmap");
    EXPECT_EQ(readFile(path("station/top.txt")), "top");
    EXPECT_TRUE(QFileInfo(path("station/empty")).isDir());
    EXPECT_TRUE(QFileInfo(path("station/tavrix.new")).isExecutable());
    // The run bit is set only for the entry stored with it.
    EXPECT_FALSE(QFileInfo(path("station/top.txt")).isExecutable());

    // extractOne takes the stored name with its backslashes and writes the file under its bare
    // name straight into the target.
    ASSERT_TRUE(zip::extractOne(archive, "img\\tmp\\p.bmp", path("one"), &error)) << qPrintable(error);
    EXPECT_EQ(QDir(path("one")).entryList(QDir::Files), QStringList{"p.bmp"});
    EXPECT_FALSE(zip::extractOne(archive, "missing.bmp", path("one"), &error));
    EXPECT_TRUE(error.contains("missing.bmp"));
}

TEST_F(ZipArchive, RefusesAWholeArchiveWithAnEntryOutsideTheTarget)
{
    // The entries are parent steps, an absolute path, backslash forms of both, and a symbolic link
    // to an outside folder. Each goes into its own archive next to two good entries.
    const char* hostile[] = {"../evil.txt=x",  "sub/../../evil.txt=x", "/tmp/zentor-absolute.txt=x",
                             "..\\evil.txt=x", "C:\\evil.txt=x",       "link@/etc"};
    for (const char* entry : hostile) {
        SCOPED_TRACE(entry);
        const QString archive = path("hostile.zip");
        QFile::remove(archive);
        const ProcessRun built = python(kBuild, {archive, "good.txt=good", "sub/good.txt=good", entry});
        ASSERT_EQ(built.exitCode, 0) << built.output.constData();
        const QString target = path("target/inner");

        QString error;
        // The whole archive is refused: not even the good entries are written, and the target
        // folder is not created.
        EXPECT_FALSE(zip::extractAll(archive, target, &error));
        // The entry name is the text before '=' or '@', and the error must name it with
        // backslashes shown as slashes.
        const QString name = QString::fromUtf8(entry).section(QRegularExpression("[=@]"), 0, 0);
        EXPECT_TRUE(error.contains(QString(name).replace('\\', '/'))) << qPrintable(error);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(filesBelow(path("target")), QStringList());
        EXPECT_FALSE(QFileInfo::exists("/tmp/zentor-absolute.txt"));
        EXPECT_FALSE(QFileInfo::exists(path("target/evil.txt")));
    }
    // The archive left from the last round holds the link entry; extractOne refuses it too and
    // accepts a null error pointer.
    const QString archive = path("hostile.zip");
    EXPECT_FALSE(zip::extractOne(archive, "link", path("one"), nullptr));
    EXPECT_FALSE(QFileInfo::exists(path("one/link")));
}

} // namespace
