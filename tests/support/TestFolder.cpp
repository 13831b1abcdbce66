/*
 * Gives each test its own copy of the station folder in a temporary directory, with helpers that
 * write and read files in it by relative path.
 */
#include "TestFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

QString TestFolder::pristine() { return QStringLiteral(ZENTOR_STATION_DIR); }

void TestFolder::copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(from).relativeFilePath(it.filePath());
        const QString target = QDir(to).filePath(relative);
        // Executables at the top of the tree are left out; files in subfolders are copied whatever
        // their mode.
        const bool program =
            it.fileInfo().isFile() && it.fileInfo().isExecutable() && !relative.contains(QLatin1Char('/'));
        if (program)
            continue;
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(it.filePath(), target))
            throw std::runtime_error("cannot copy " + it.filePath().toStdString());
    }
}

TestFolder::TestFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    copyTree(pristine(), m_dir.path());
}

// Removes the sibling folder named after this one plus -backups, which the temporary directory's
// own removal does not reach.
TestFolder::~TestFolder() { QDir(m_dir.path() + QStringLiteral("-backups")).removeRecursively(); }

void TestFolder::write(const QString& relative, const QByteArray& content) const
{
    const QString target = file(relative);
    // Missing parent folders are made first, so a test can write into a new subfolder.
    QDir().mkpath(QFileInfo(target).path());
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        throw std::runtime_error("cannot write " + target.toStdString());
}

QByteArray TestFolder::read(const QString& relative) const
{
    QFile f(file(relative));
    // A missing or unreadable file reads as empty.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}
