#include "station/measure/run/TemplateCache.h"
#include "common/FileOps.h"
#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Files = QMap<QString, QByteArray>;

class TemplateCache : public ::testing::Test {
protected:
    void makeArchive(const QMap<QString, QByteArray>& files)
    {
        QFile::remove(archive);
        QList<zip::NewEntry> entries;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            entries.append({it.key(), QString(), it.value()});
        QString error;
        ASSERT_TRUE(zip::createWithEntries(archive, entries, &error)) << qPrintable(error);
    }

    // What a run finds in a fresh img/tmp/.
    QMap<QString, QByteArray> unpacked()
    {
        const QString target = dir.filePath("tmp" + QString::number(++runs));
        QDir().mkpath(target);
        QString error;
        EXPECT_TRUE(template_cache::unpack(archive, target, &error)) << qPrintable(error);
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(target).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(QDir(target).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(name, file.readAll());
        }
        return files;
    }

    QTemporaryDir dir;
    QString archive = dir.filePath("shablon.imz");
    int runs = 0;
};

// Every run gets exactly the archive's files, also after the archive was replaced by one of
// another size or date, after a remake was cut short, and after the kept copy was spoiled.
TEST_F(TemplateCache, EveryRunGetsTheFilesOfTheCurrentArchive)
{
    makeArchive({{"lex1.bmp", "first template"}, {"pech.bmp", "stamp"}});
    EXPECT_EQ(unpacked(), (Files{{"lex1.bmp", "first template"}, {"pech.bmp", "stamp"}}));
    EXPECT_EQ(unpacked(), (Files{{"lex1.bmp", "first template"}, {"pech.bmp", "stamp"}}));

    makeArchive({{"lex1.bmp", "a template of an update"}});
    EXPECT_EQ(unpacked(), (Files{{"lex1.bmp", "a template of an update"}}));

    // The same size, only the date differs.
    makeArchive({{"lex1.bmp", "a template of an UPDATE"}});
    QFile(archive).setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    EXPECT_EQ(unpacked(), (Files{{"lex1.bmp", "a template of an UPDATE"}}));

    const QString cache = template_cache::cacheFolder(archive);
    QDir().mkpath(cache + ".new");
    QFile leftover(cache + ".new/lex1.bmp");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();
    QFile::remove(cache + "/.source");
    EXPECT_EQ(unpacked(), (Files{{"lex1.bmp", "a template of an UPDATE"}}));
    EXPECT_FALSE(QFileInfo::exists(cache + ".new"));
}

// The run's files are links to the kept ones: emptying img/tmp/ after a run, as the run does,
// must leave the kept files whole for the next run.
TEST_F(TemplateCache, EmptyingTheRunsFolderLeavesTheKeptFilesWhole)
{
    makeArchive({{"lex1.bmp", "first template"}, {"lex2.bmp", "second template"}});
    const QString target = dir.filePath("tmp");
    QDir().mkpath(target);
    QString error;
    ASSERT_TRUE(template_cache::unpack(archive, target, &error)) << qPrintable(error);
    ASSERT_TRUE(fileops::recreateFolder(target));
    EXPECT_EQ(unpacked(), (Files{{"lex1.bmp", "first template"}, {"lex2.bmp", "second template"}}));
}

// Where img/tmp/ lies on another file system than the kept files, they are copied.
TEST_F(TemplateCache, AFolderOnAnotherFileSystemGetsCopies)
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/zentor-templates-XXXXXX"));
    if (!elsewhere.isValid() || QStorageInfo(elsewhere.path()).device() == QStorageInfo(dir.path()).device())
        GTEST_SKIP() << "no second file system here";
    makeArchive({{"lex1.bmp", "first template"}});
    QString error;
    ASSERT_TRUE(template_cache::unpack(archive, elsewhere.path(), &error)) << qPrintable(error);
    QFile copy(QDir(elsewhere.path()).filePath("lex1.bmp"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "first template");
}

TEST_F(TemplateCache, AMissingArchiveIsAnErrorAndNoCache)
{
    QDir().mkpath(dir.filePath("tmp"));
    QString error;
    EXPECT_FALSE(template_cache::unpack(archive, dir.filePath("tmp"), &error));
    EXPECT_TRUE(error.contains("shablon.imz"));
    EXPECT_FALSE(QFileInfo::exists(template_cache::cacheFolder(archive)));
}

} // namespace
