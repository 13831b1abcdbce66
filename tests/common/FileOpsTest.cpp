/*
 * Exercises the file helpers for emptying a folder by recreating it, writing a whole file
 * atomically, and checking that a path lies strictly inside a base. Each test works in its own
 * temporary folder through the fixture's path and write helpers.
 */
#include "common/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FileOps : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& relative) const { return dir.filePath(relative); }
    void write(const QString& relative, const QByteArray& content) const
    {
        // Parent folders are made first so nested paths such as TD/sub/deeper can be written. A
        // failed ASSERT here returns only from this helper.
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(FileOps, RecreatingAFolderLeavesItEmpty)
{
    write("TD/lex1.bmp", "x");
    write("TD/sub/deeper/date.ini", "y");
    ASSERT_TRUE(fileops::recreateFolder(path("TD")));
    EXPECT_TRUE(QFileInfo(path("TD")).isDir());
    EXPECT_TRUE(QDir(path("TD")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // recreateFolder also makes missing parents, and removing a tree that does not exist counts as
    // success.
    ASSERT_TRUE(fileops::recreateFolder(path("img/tmp")));
    EXPECT_TRUE(QFileInfo(path("img/tmp")).isDir());
    EXPECT_TRUE(fileops::removeTree(path("missing")));
}

TEST_F(FileOps, RemovingALinkedFolderRemovesOnlyTheLink)
{
    write("elsewhere/keep.txt", "keep");
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("TD")));
    // Recreating a folder that is a symbolic link replaces the link with a real empty folder and
    // leaves the files of the linked target in place.
    ASSERT_TRUE(fileops::recreateFolder(path("TD")));
    EXPECT_TRUE(QFileInfo(path("TD")).isDir());
    EXPECT_FALSE(QFileInfo(path("TD")).isSymLink());
    EXPECT_TRUE(QFile::exists(path("elsewhere/keep.txt")));
}

TEST_F(FileOps, AtomicWritesReplaceWholeAndLeaveNoTemporaryFiles)
{
    ASSERT_TRUE(fileops::writeAtomically(path("date.ini"), "first"));
    ASSERT_TRUE(fileops::writeAtomically(path("date.ini"), "second, longer"));
    QFile file(path("date.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "second, longer");
    // Hidden entries are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"date.ini"});
    // A missing parent folder is not created, so the write fails.
    EXPECT_FALSE(fileops::writeAtomically(path("missing/date.ini"), "x"));
}

TEST_F(FileOps, InsideMeansStrictlyBelowAfterResolvingDots)
{
    const struct {
        const char* base;
        const char* path;
        bool inside;
    } cases[] = {
        {"/opt/zentor", "/opt/zentor/base/lang.ini", true},
        {"/opt/zentor/", "/opt/zentor/base", true},
        {"/opt/zentor", "/opt/zentor/./img/../data", true},
        {"/opt/zentor", "/opt/zentor", false},
        {"/opt/zentor", "/opt/zentor/.", false},
        {"/opt/zentor", "/opt/zentor/../etc", false},
        {"/opt/zentor", "/opt/zentor/base/../../etc", false},
        {"/opt/zentor", "/opt/zentorx/file", false},
        {"/opt/zentor", "/etc/passwd", false},
        {"/", "/etc", true},
    };
    // Equal paths, dots that resolve to the base or above it, and a sibling that shares the base
    // as a name prefix all count as outside. A trailing slash on the base does not matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + c.path);
        EXPECT_EQ(fileops::isInside(c.base, c.path), c.inside);
    }
    // Relative paths resolve against the current folder.
    EXPECT_TRUE(fileops::isInside(QDir::currentPath(), "sub/file"));
    EXPECT_FALSE(fileops::isInside(QDir::currentPath(), "../file"));
}

} // namespace
