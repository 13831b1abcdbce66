/*
 * Applies an unpacked package's update.ini to the program folder in a fixed order: it deletes
 * files and folders, creates folders, unpacks archives, copies files, then runs SQL statements and
 * SQL files on the local database. Each section lists entries s1, s2 and so on, with a count kol.
 * A path is resolved inside the program folder or upd/ and refused when it lies outside. Failures
 * go to Jupdate.ini, and most set m_status to 1. Later steps still run, except after an archive
 * failure.
 */
#include "updater/UpdateScript.h"

#include "common/CodePage.h"
#include "common/DbConnection.h"
#include "common/SqlScript.h"
#include "common/ZipArchive.h"
#include "updater/FolderOps.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Texts written to the log after a prefix. kFileSql and kExtrZip are also the log prefixes of
// their sections.
const QString kOutside = QStringLiteral("Путь вне папки программы: ");
const QString kEmptyQuery = QStringLiteral("Запрос пустой");
const QString kNotRun = QStringLiteral("Не выполнен скрипт: ");
const QString kFileSql = QStringLiteral("file_sql:");
const QString kExtrZip = QStringLiteral("ExtrZip");

// Restores the normal cursor however the script ends.
class BusyCursor {
public:
    // run holds one of these for the whole script, so an early return from run also restores the
    // cursor.
    explicit BusyCursor(UpdaterView& view) : m_view(view) { m_view.setBusyCursor(true); }
    ~BusyCursor() { m_view.setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    UpdaterView& m_view;
};

// A script made on Windows may be in its code page rather than in UTF-8 or UTF-16.
IniDocument loadScript(const QString& path)
{
    QFile file(path);
    // An unreadable script gives an empty document: every section is empty, and run does nothing
    // but return 0.
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    const QByteArray bytes = file.readAll();
    // A UTF-8 or UTF-16 byte-order mark, or bytes that are valid UTF-8, are passed on unchanged.
    // Anything else is taken as code page 1251 and converted to UTF-8 first.
    const bool marked =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (marked || QByteArrayView(bytes).isValidUtf8())
        return IniDocument::fromBytes(bytes);
    return IniDocument::fromBytes(codepage::fromCp1251(bytes).toUtf8());
}

} // namespace

QString sqlFileText(const QByteArray& bytes)
{
    // The UTF-8 mark is cut off before decoding, and either UTF-16 mark goes to Qt's UTF-16
    // decoder. Unlike loadScript, no UTF-8 check is made, so any unmarked file is read as code
    // page 1251.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder(bytes);
    }
    return codepage::fromCp1251(bytes);
}

UpdateScript::UpdateScript(QString programFolder, db::Connection& local, const UpdaterTexts& texts, UpdaterView& view)
    : m_folder(QDir::cleanPath(programFolder)), m_upd(m_folder + QStringLiteral("/upd")), m_local(local),
      m_texts(texts), m_view(view), m_log(m_folder + QStringLiteral("/Jupdate.ini"))
{
}

QString UpdateScript::placeInFolder(const QString& relative) const
{
    // An empty result, meaning outside the folder, passes through unchanged. Only the updater's
    // own file tavrix at the folder's top is redirected, to tavrix.new.
    const QString path = folderops::resolveInside(m_folder, relative);
    if (path == m_folder + QStringLiteral("/tavrix"))
        return path + QStringLiteral(".new");
    return path;
}

QStringList UpdateScript::entries(const QString& section) const
{
    // Missing entries past the last one present all act alike (each an empty entry), so one of
    // them stands for the rest: a huge kol must not keep the updater busy for hours.
    int last = 0;
    // Finds the highest number among the keys s1, S2 and so on. Keys such as kol, which do not
    // continue with a number, are ignored.
    for (const QString& key : m_script.keys(section)) {
        bool numbered = false;
        const int n = key.mid(1).toInt(&numbered);
        if (numbered && key.startsWith(QLatin1Char('s'), Qt::CaseInsensitive))
            last = std::max(last, n);
    }
    const int kol = m_script.readInteger(section, QStringLiteral("kol"), 0);
    // With keys s1, s2, s5 and kol 1000, last is 5, so s1 to s6 are read and s3, s4 and s6 come
    // back empty. With kol 3 only s1 to s3 are read. A kol of 0 or below gives no entries.
    const int count = last < kol ? last + 1 : kol;
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << m_script.readString(section, QStringLiteral("s") + QString::number(i), QString());
    return list;
}

void UpdateScript::fail(const QString& prefix, const QString& message)
{
    // Each failure is logged at once, and the pass fails once the script ends.
    m_log.write(prefix, message);
    m_status = 1;
}

bool UpdateScript::refuseOutside(const QString& prefix, const QString& path, const QString& entry)
{
    // An empty resolved path marks an entry outside the folder. The entry is logged, the pass
    // fails and the caller skips the entry.
    if (!path.isEmpty())
        return false;
    fail(prefix, kOutside + entry);
    return true;
}

int UpdateScript::run()
{
    const QString scriptPath = m_upd + QStringLiteral("/update.ini");
    // A package without update.ini installs nothing, and the pass counts as successful.
    if (!QFileInfo::exists(scriptPath))
        return 0;
    m_script = loadScript(scriptPath);
    m_status = 0;
    m_lastDeleteError.clear();
    m_view.showStatus(m_texts.status(UpdaterStatus::Installing));
    BusyCursor cursor(m_view);
    // Deletions come before creations and archives, so a folder a package removes and recreates
    // ends up holding the new files.
    delFile();
    delDir();
    createDir();
    // A failed archive skips copying and both SQL steps.
    if (!extrZip())
        return m_status;
    copyFile();
    m_view.showStatus(m_texts.status(UpdaterStatus::UpdatingDatabase));
    execSql();
    fileSql();
    return m_status;
}

void UpdateScript::delFile()
{
    const QString prefix = QStringLiteral("DelFile ");
    for (const QString& entry : entries(QStringLiteral("DelFile"))) {
        const QString path = folderops::resolveInside(m_folder, entry);
        if (refuseOutside(prefix, path, entry))
            continue;
        // A failed deletion is logged but does not fail the pass.
        if (!QFile::remove(path))
            m_log.write(prefix, QStringLiteral("Невозможно удалить ") + entry);
    }
}

void UpdateScript::delDir()
{
    for (const QString& entry : entries(QStringLiteral("DelDir"))) {
        // An empty entry would name the program folder itself.
        if (entry.isEmpty())
            continue;
        const QString path = folderops::resolveInside(m_folder, entry);
        if (refuseOutside(QStringLiteral("DelDir"), path, entry))
            continue;
        // Only the last folder's deletion message is kept. extrZip puts it in front of its failure
        // texts.
        m_lastDeleteError = folderops::deleteFolder(path, true, m_texts.status(UpdaterStatus::CannotDeleteFile));
    }
}

void UpdateScript::createDir()
{
    for (const QString& entry : entries(QStringLiteral("CreateDir"))) {
        const QString path = folderops::resolveInside(m_folder, entry);
        if (!entry.isEmpty() && !refuseOutside(QStringLiteral("CreateDir"), path, entry))
            folderops::createFolder(path);
    }
}

bool UpdateScript::extrZip()
{
    for (const QString& entry : entries(kExtrZip)) {
        // An empty entry ends all archive extraction and, through run, the copy and SQL steps as
        // well.
        if (entry.isEmpty()) {
            fail(kExtrZip, m_lastDeleteError + QStringLiteral("(файл архива незадан") + entry);
            return false;
        }
        // Archives are looked up inside upd/, not the program folder.
        const QString archive = folderops::resolveInside(m_upd, entry);
        if (refuseOutside(kExtrZip, archive, entry))
            return false;
        const QString failure = m_lastDeleteError + QStringLiteral("(Ошибка распаковки архива") + entry;
        if (!QFileInfo(archive).isFile()) {
            fail(kExtrZip, failure);
            return false;
        }
        QString error;
        if (!extractInto(archive, &error)) {
            fail(kExtrZip, failure + QStringLiteral(") ") + error);
            return false;
        }
    }
    return true;
}

bool UpdateScript::extractInto(const QString& archive, QString* error)
{
    // Unpacked beside the package first, then moved into place, so that the updater's own
    // file can be redirected and an unsafe archive leaves the folder untouched.
    QTemporaryDir staging(m_upd + QStringLiteral("/extract-XXXXXX"));
    if (!staging.isValid()) {
        *error = staging.errorString();
        return false;
    }
    // The staging folder lies inside upd/ and is removed when staging goes out of scope, together
    // with anything left in it.
    if (!zip::extractAll(archive, staging.path(), error))
        return false;
    QStringList files;
    QDirIterator it(staging.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders are created during the walk. Files are only collected here, so every target
        // folder exists before any move.
        const QString target = placeInFolder(QDir(staging.path()).relativeFilePath(path));
        if (it.fileInfo().isDir())
            folderops::createFolder(target);
        else
            files << path;
    }
    // The first failed move stops with the target path as the error text. Files that were already
    // moved stay where they are.
    for (const QString& path : files) {
        const QString target = placeInFolder(QDir(staging.path()).relativeFilePath(path));
        folderops::createFolder(QFileInfo(target).path());
        if (!folderops::moveReplacing(path, target)) {
            *error = target;
            return false;
        }
    }
    return true;
}

void UpdateScript::copyFile()
{
    const QString prefix = QStringLiteral("CopyFile");
    for (const QString& entry : entries(prefix)) {
        const QString source = folderops::resolveInside(m_upd, entry);
        const QString target = placeInFolder(entry);
        // The source is looked up inside upd/ and the target inside the program folder. If either
        // lies outside, the empty path makes refuseOutside log the entry and skip it.
        const bool bothInside = !source.isEmpty() && !target.isEmpty();
        if (refuseOutside(prefix, bothInside ? target : QString(), entry))
            continue;
        // A source missing from the package is skipped without a log entry.
        if (!QFileInfo::exists(source))
            continue;
        if (!folderops::copyReplacing(source, target))
            fail(prefix, QStringLiteral("Невозможно скопировать файл: ") + entry);
    }
}

void UpdateScript::reconnect() { m_local.connect(); }

void UpdateScript::execSql()
{
    const QString prefix = QStringLiteral("Exec_sql");
    for (const QString& entry : entries(prefix)) {
        if (entry.isEmpty()) {
            fail(prefix, kEmptyQuery);
            continue;
        }
        try {
            // The connection is opened again before each statement. A failed statement is logged,
            // and the next one still runs.
            reconnect();
            m_local.execute(entry);
        } catch (const db::Error&) {
            fail(prefix, kNotRun + entry);
        }
    }
}

void UpdateScript::fileSql()
{
    for (const QString& entry : entries(QStringLiteral("File_sql"))) {
        if (entry.isEmpty()) {
            fail(kFileSql, kEmptyQuery);
            continue;
        }
        // SQL files are looked up inside upd/.
        const QString path = folderops::resolveInside(m_upd, entry);
        if (refuseOutside(kFileSql, path, entry))
            continue;
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            fail(kFileSql, QStringLiteral("Нет файла скрипта: ") + entry);
            continue;
        }
        const QString text = sqlFileText(file.readAll());
        // Each script's decoded text is written to errror1.txt, replacing what was there, so after
        // the pass the file holds the last script read.
        QFile trace(m_folder + QStringLiteral("/errror1.txt"));
        if (trace.open(QIODevice::WriteOnly | QIODevice::Truncate))
            trace.write(text.toUtf8());
        try {
            reconnect();
            // The first failing statement skips the rest of that file and fails the pass. The next
            // file is still run.
            for (const QString& statement : sqlscript::split(text))
                m_local.execute(statement);
        } catch (const db::Error&) {
            fail(kFileSql, kNotRun + entry);
        }
    }
}
