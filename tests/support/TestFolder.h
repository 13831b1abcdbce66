#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A private copy of the pristine program folder assembled by the build, removed afterwards.
// The programs stay out of the copy: tests run the build's own ones on the folder (--folder),
// and leaving about 55 MB of executables uncopied makes every case cheaper.
class TestFolder {
public:
    TestFolder();
    // Also removes the backups the station made beside the folder.
    ~TestFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }
    QDir dir() const { return QDir(m_dir.path()); }
    // Writes a text file (UTF-8) below the folder, creating its folders.
    void write(const QString& relative, const QByteArray& content) const;
    QByteArray read(const QString& relative) const;

    static QString pristine();
    // Copies a program folder's tree without the executable files directly in it.
    static void copyTree(const QString& from, const QString& to);

private:
    QTemporaryDir m_dir;
};
