#include "common/LocalTables.h"

#include "common/DbConnection.h"
#include "common/FileOps.h"
#include "common/SqlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace local_tables {

namespace {

QStringList tableNames(db::Connection& local)
{
    QStringList names;
    db::Result r = local.query(QStringLiteral("show tables"));
    while (r.next())
        names << r.text(r.position(), 0);
    return names;
}

bool isCrashSafe(db::Connection& local, const QString& table)
{
    db::Result r = local.query(QStringLiteral("select engine, create_options from information_schema.tables "
                                              "where table_schema=database() and table_name=")
                               + sql::text(table));
    return r.next() && r.text(QStringLiteral("engine")).compare(QLatin1String("Aria"), Qt::CaseInsensitive) == 0
        && r.text(QStringLiteral("create_options")).contains(QLatin1String("transactional=1"), Qt::CaseInsensitive);
}

db::Error diskError(const QString& path)
{
    return db::Error(QStringLiteral("The local database could not be written to the disk at %1 (is it full?)")
                         .arg(QDir::toNativeSeparators(path)));
}

// Forces every file of data/ and the folder itself to the disk: written pages of closed tables,
// new table files and the names a statement gave them.
void syncDataFolder(db::Connection& local, const QString& dataFolder)
{
    local.execute(QStringLiteral("flush tables"));
    if (!fileops::syncTree(dataFolder))
        throw diskError(dataFolder);
}

// Copies the files of one folder into another, creating it.
bool copyFiles(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
        if (file.fileName() != QLatin1String(".lock")
            && !QFile::copy(file.filePath(), QDir(to).filePath(file.fileName())))
            return false;
    return true;
}

// The whole data/ as it was before a conversion, kept beside it until the conversion is on the
// disk. It takes its name only once it is whole and synced.
void keepRestorePoint(db::Connection& local, const QString& dataFolder)
{
    syncDataFolder(local, dataFolder);
    const QString point = restorePoint(dataFolder);
    const QString building = point + QStringLiteral(".part");
    fileops::removeTree(building);
    if (!copyFiles(dataFolder, building) || !fileops::syncTree(building) || !fileops::renameDurably(building, point))
        throw diskError(point);
}

void dropRestorePoint(const QString& dataFolder)
{
    const QString point = restorePoint(dataFolder);
    if (!fileops::removeTree(point) || !fileops::syncFolder(QFileInfo(point).path()))
        throw diskError(point);
}

QStringList convert(db::Connection& local, const QString& dataFolder, const QStringList& tables)
{
    if (tables.isEmpty())
        return {};
    keepRestorePoint(local, dataFolder);
    // ALTER keeps the next id of each table, so the id of a deleted test is not given again.
    for (const QString& table : tables)
        local.execute(QStringLiteral("alter table %1 engine=Aria transactional=1 row_format=page").arg(table));
    syncDataFolder(local, dataFolder);
    dropRestorePoint(dataFolder);
    return tables;
}

void checkDurable(db::Connection& local, const QStringList& tables)
{
    for (const QString& table : tables) {
        db::Result r = local.query(QStringLiteral("check table ") + table);
        QString status;
        while (r.next())
            if (r.text(QStringLiteral("Msg_type")).compare(QLatin1String("status"), Qt::CaseInsensitive) == 0
                || r.text(QStringLiteral("Msg_type")).compare(QLatin1String("error"), Qt::CaseInsensitive) == 0)
                status = r.text(QStringLiteral("Msg_text"));
        if (status.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0)
            throw db::Error(QStringLiteral("The local table %1 is damaged (%2). The station stopped without closing "
                                           "its database and the disk did not keep the table whole. Restore the "
                                           "newest backup (zentor-cli restore --from FILE) before you go on.")
                                .arg(table, status));
    }
}

} // namespace

const QStringList& durable()
{
    static const QStringList tables = {QStringLiteral("pacient"),  QStringLiteral("dan"),  QStringLiteral("izmer"),
                                       QStringLiteral("izmerusb"), QStringLiteral("vvod"), QStringLiteral("servlist"),
                                       QStringLiteral("ccub")};
    return tables;
}

const QStringList& scratch()
{
    static const QStringList tables = {QStringLiteral("temp_d"), QStringLiteral("s_fs"), QStringLiteral("mineral"),
                                       QStringLiteral("vitamin")};
    return tables;
}

QString restorePoint(const QString& dataFolder)
{
    return QDir::cleanPath(dataFolder) + QStringLiteral("-before-conversion");
}

bool returnToRestorePoint(const QString& dataFolder)
{
    const QString point = restorePoint(dataFolder);
    fileops::removeTree(point + QStringLiteral(".part"));
    if (!QFileInfo(point).isDir())
        return false;
    const QDir data(dataFolder);
    for (const QFileInfo& file : data.entryInfoList(QDir::Files | QDir::Hidden))
        if (file.fileName() != QLatin1String(".lock") && !QFile::remove(file.filePath()))
            throw diskError(dataFolder);
    if (!copyFiles(point, dataFolder) || !fileops::syncTree(dataFolder))
        throw diskError(dataFolder);
    dropRestorePoint(dataFolder);
    return true;
}

bool exists(db::Connection& local, const QString& table)
{
    db::Result r = local.query(QStringLiteral("select 1 from information_schema.tables "
                                              "where table_schema=database() and table_name=")
                               + sql::text(table));
    return r.next();
}

Preparation prepare(db::Connection& local, const QString& dataFolder, bool lastRunClosed)
{
    Preparation done;
    const QStringList all = tableNames(local);
    QSet<QString> names(all.cbegin(), all.cend());
    QStringList present;
    for (const QString& table : durable())
        if (names.contains(table))
            present << table;
    if (!lastRunClosed)
        checkDurable(local, present);
    QStringList toConvert;
    for (const QString& table : present)
        if (!isCrashSafe(local, table))
            toConvert << table;
    done.converted = convert(local, dataFolder, toConvert);
    if (lastRunClosed)
        return done;
    for (const QString& table : scratch())
        if (names.contains(table)) {
            local.execute(QStringLiteral("truncate table ") + table);
            done.cleared << table;
        }
    syncDataFolder(local, dataFolder);
    return done;
}

} // namespace local_tables
