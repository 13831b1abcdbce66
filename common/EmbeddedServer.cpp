/*
 * Starts the single embedded database server of the process on a program folder, guarded by an
 * flock on data/.lock. start takes the lock, reads whether the lock file says the previous run
 * closed, and returns the data folder to its restore point. It then marks the file open,
 * initialises the library with fixed arguments, registers an exit handler and prepares the tables.
 * Process-wide globals hold the folder, the lock descriptor, any refusal from table preparation
 * and the clean-close flag. When preparation fails, the folder stays recorded and later calls
 * rethrow the refusal.
 */
#include "common/EmbeddedServer.h"

#include "common/DbConnection.h"
#include "common/DbError.h"
#include "common/FileOps.h"
#include "common/LocalTables.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <mysql.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace db {

namespace {
// Stays empty until library initialisation succeeds; isStarted() tests exactly this.
QString g_folder;
int g_lockFd = -1;
// A non-empty refusal also stops the exit handler from marking the lock file closed.
QString g_refusal;
bool g_lastRunClosed = true;

// The lock file also tells whether the last process closed the database: it says "closed" only
// after a normal exit has closed every table.
const QByteArray kClosed = "closed\n";
const QByteArray kOpen = "open\n";

// Truncates the file, writes the state at offset 0 and fsyncs it; false unless all three steps
// succeed and the write is complete.
bool markLock(const QByteArray& state)
{
    return ::ftruncate(g_lockFd, 0) == 0
        && ::pwrite(g_lockFd, state.constData(), size_t(state.size()), 0) == state.size() && ::fsync(g_lockFd) == 0;
}

void releaseLock()
{
    ::close(g_lockFd);
    g_lockFd = -1;
}

bool lockSaysClosed()
{
    char buffer[16] = {};
    const ssize_t got = ::pread(g_lockFd, buffer, sizeof buffer, 0);
    // Only the exact 7 bytes "closed\n" count, so a newly created empty file or "open\n" reads as
    // not closed.
    return got == kClosed.size() && QByteArray(buffer, int(got)) == kClosed;
}

void prepareTables(const QString& folder, bool lastRunClosed)
{
    // This temporary local connection needs the library already started, which start ensures
    // before calling here.
    auto local = Connection::local();
    local->connect();
    local_tables::prepare(*local, QDir(folder).filePath(QStringLiteral("data")), lastRunClosed);
    local->disconnect();
}

QString shareFolder(const QString& programFolder, const QString& name)
{
    const QString local = QDir(programFolder).filePath(QStringLiteral("share/") + name);
    if (QFileInfo::exists(local))
        return local;
    // The program folder's own share/ copy is preferred; otherwise the system MySQL share folder
    // is used.
    return QStringLiteral("/usr/share/mysql/") + name;
}

void takeLock(const QString& programFolder)
{
    const QByteArray path = QFile::encodeName(EmbeddedServer::lockPath(programFolder));
    // O_CREAT lets a first run create the lock file; O_CLOEXEC keeps the descriptor, and with it
    // the lock, out of executed child programs.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Error(QStringLiteral("Cannot open the database lock %1: %2")
                        .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(strerror(errno))));
    // LOCK_NB makes a held lock fail at once instead of waiting for the other process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw Error(QStringLiteral("The local database in %1 is in use by another program "
                                   "(station, updater or tool). Close it and try again.")
                        .arg(QDir::toNativeSeparators(QDir(programFolder).absolutePath())));
    }
    // The descriptor stays open for the life of the process, which keeps the lock held.
    g_lockFd = fd;
}
} // namespace

QString EmbeddedServer::lockPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("data/.lock"));
}

bool EmbeddedServer::isHeldElsewhere(const QString& programFolder)
{
    // The process's own lock is answered directly, because a probe flock on a second descriptor
    // would conflict with it and report the folder as held.
    if (g_lockFd >= 0 && QDir(programFolder).absolutePath() == g_folder)
        return false;
    const QByteArray path = QFile::encodeName(lockPath(programFolder));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // A missing lock file means no process holds the folder.
    if (fd < 0)
        return false;
    // The probe lock, if obtained, is dropped again by the close below.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

void EmbeddedServer::start(const QString& programFolder)
{
    const QString folder = QDir(programFolder).absolutePath();
    if (!g_folder.isEmpty()) {
        if (folder != g_folder)
            throw Error(QStringLiteral("The local database is already open on %1").arg(g_folder));
        if (!g_refusal.isEmpty())
            throw Error(g_refusal);
        return;
    }
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("data"))).isDir())
        throw Error(QStringLiteral("The local database folder %1 is missing")
                        .arg(QDir(folder).filePath(QStringLiteral("data"))));
    takeLock(folder);
    // Read before markLock overwrites the file with "open".
    g_lastRunClosed = lockSaysClosed();
    try {
        // Runs under the lock and before the server opens any table.
        local_tables::returnToRestorePoint(QDir(folder).filePath(QStringLiteral("data")));
        if (!markLock(kOpen))
            throw Error(QStringLiteral("Cannot write the database lock in %1").arg(folder));
    } catch (const Error&) {
        // The lock is released on failure, so a later start can try again.
        releaseLock();
        throw;
    }

    const QList<QByteArray> args = {
        "zentor",
        "--no-defaults",
        "--basedir=" + QFile::encodeName(folder),
        "--datadir=" + QFile::encodeName(folder),
        "--character-sets-dir=" + QFile::encodeName(shareFolder(folder, QStringLiteral("charsets"))),
        "--lc-messages-dir=" + QFile::encodeName(QFileInfo(shareFolder(folder, QStringLiteral("english"))).path()),
        "--aria-log-dir-path=" + QFile::encodeName(QDir(folder).filePath(QStringLiteral("data"))),
        "--log-ddl-recovery=" + QFile::encodeName(QDir(folder).filePath(QStringLiteral("data/ddl_recovery.log"))),
        "--skip-innodb",
        "--default-storage-engine=Aria",
        "--default-tmp-storage-engine=MyISAM",
        "--key_buffer_size=32M",
        "--myisam-recover-options=BACKUP,FORCE",
        "--character-set-server=utf8mb4",
        "--collation-server=utf8mb4_general_ci",
        "--skip-grant-tables",
        "--log-warnings=0",
    };
    std::vector<char*> argv;
    for (const QByteArray& arg : args)
        argv.push_back(const_cast<char*>(arg.constData()));
    static const char* groups[] = {"embedded", "server", nullptr};
    // The server keeps pointers into argv for the whole run.
    static QList<QByteArray> kept;
    // argv is rebuilt from the static copy's data(), so the library keeps pointers into storage
    // that outlives this function; the pointers first taken from args are discarded.
    kept = args;
    argv.clear();
    for (QByteArray& arg : kept)
        argv.push_back(arg.data());
    // On failure g_folder stays empty, so isStarted() is false and a later start can retry.
    if (mysql_library_init(int(argv.size()), argv.data(), const_cast<char**>(groups)) != 0) {
        releaseLock();
        throw Error(QStringLiteral("The embedded database server could not start in %1").arg(folder));
    }
    // Set before prepareTables because Connection::connect refuses a local connection until
    // isStarted() is true.
    g_folder = folder;
    // A normal exit closes the tables and says so in the lock file; after a crash the next start
    // checks them before anything writes. MyISAM and the scratch tables never sync on their own:
    // their files go to the disk before the lock file may say so.
    std::atexit([] {
        // The library is ended first so that the tables are closed. "closed" is written only when
        // there was no refusal and the whole data tree synced.
        mysql_library_end();
        if (g_refusal.isEmpty() && fileops::syncTree(QDir(g_folder).filePath(QStringLiteral("data"))))
            markLock(kClosed);
    });
    try {
        prepareTables(folder, g_lastRunClosed);
    } catch (const Error& e) {
        // g_folder stays set, so the library is never initialised twice, and later start calls on
        // this folder rethrow this message.
        g_refusal = e.message();
        throw;
    }
}

bool EmbeddedServer::isStarted() { return !g_folder.isEmpty(); }

bool EmbeddedServer::lastRunClosed() { return g_lastRunClosed; }

QString EmbeddedServer::folder() { return g_folder; }

} // namespace db
