#include "common/LocalTables.h"

#include "common/DbConnection.h"
#include "common/FileOps.h"
#include "common/SqlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace local_tables {

namespace {

// Every table of the database, and whether it is crash-safe (Aria with TRANSACTIONAL=1), in one
// statement: this runs at every start.
QHash<QString, bool> tablesAndSafety(db::Connection& local)
{
    QHash<QString, bool> tables;
    db::Result r =
        local.query(QStringLiteral("select table_name, engine, create_options from information_schema.tables "
                                   "where table_schema=database()"));
    while (r.next())
        tables.insert(r.text(QStringLiteral("table_name")),
                      r.text(QStringLiteral("engine")).compare(QLatin1String("Aria"), Qt::CaseInsensitive) == 0
                          && r.text(QStringLiteral("create_options"))
                                 .contains(QLatin1String("transactional=1"), Qt::CaseInsensitive));
    return tables;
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

void convert(db::Connection& local, const QString& dataFolder, const QStringList& tables)
{
    if (tables.isEmpty())
        return;
    keepRestorePoint(local, dataFolder);
    // ALTER keeps the next id of each table, so the id of a deleted test is not given again.
    for (const QString& table : tables)
        local.execute(QStringLiteral("alter table %1 engine=Aria transactional=1 row_format=page").arg(table));
    syncDataFolder(local, dataFolder);
    dropRestorePoint(dataFolder);
}

// Tables the station gained after databases were made without them: created, empty, where they
// are missing (an older station's folder, a backup restored from before them, a new folder).
struct AddedTable {
    const char* name;
    const char* definition;
};
const AddedTable kAddedTables[] = {
    // A copy of each consultant message shown to an operator, who reads it again later; keyed
    // by the central message id so that a message shown twice is kept once.
    {"message_archive",
     "create table if not exists message_archive ("
     "`login` varchar(100) not null, `id_mes` int not null, `dat_mes` datetime null, "
     "`messag` text null, primary key (`login`, `id_mes`), key `login_date` (`login`, `dat_mes`)"
     ") engine=Aria transactional=1 row_format=page default charset=utf8mb4"},
};

void createAdded(db::Connection& local, const QString& dataFolder, const QHash<QString, bool>& tables)
{
    bool created = false;
    for (const AddedTable& table : kAddedTables) {
        if (tables.contains(QLatin1String(table.name)))
            continue;
        local.execute(QLatin1String(table.definition));
        created = true;
    }
    // A power cut must not leave a table whose definition is on the disk and its files not.
    if (created)
        syncDataFolder(local, dataFolder);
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
    static const QStringList tables = {QStringLiteral("pacient"), QStringLiteral("dan"),
                                       QStringLiteral("izmer"),   QStringLiteral("izmerusb"),
                                       QStringLiteral("vvod"),    QStringLiteral("servlist"),
                                       QStringLiteral("ccub"),    QStringLiteral("message_archive")};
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

void returnToRestorePoint(const QString& dataFolder)
{
    const QString point = restorePoint(dataFolder);
    fileops::removeTree(point + QStringLiteral(".part"));
    if (!QFileInfo(point).isDir())
        return;
    const QDir data(dataFolder);
    for (const QFileInfo& file : data.entryInfoList(QDir::Files | QDir::Hidden))
        if (file.fileName() != QLatin1String(".lock") && !QFile::remove(file.filePath()))
            throw diskError(dataFolder);
    if (!copyFiles(point, dataFolder) || !fileops::syncTree(dataFolder))
        throw diskError(dataFolder);
    dropRestorePoint(dataFolder);
}

bool exists(db::Connection& local, const QString& table)
{
    db::Result r = local.query(QStringLiteral("select 1 from information_schema.tables "
                                              "where table_schema=database() and table_name=")
                               + sql::text(table));
    return r.next();
}

void prepare(db::Connection& local, const QString& dataFolder, bool lastRunClosed)
{
    const QHash<QString, bool> tables = tablesAndSafety(local);
    QStringList present;
    for (const QString& table : durable())
        if (tables.contains(table))
            present << table;
    if (!lastRunClosed)
        checkDurable(local, present);
    QStringList toConvert;
    for (const QString& table : present)
        if (!tables.value(table))
            toConvert << table;
    convert(local, dataFolder, toConvert);
    createAdded(local, dataFolder, tables);
    if (lastRunClosed)
        return;
    for (const QString& table : scratch())
        if (tables.contains(table))
            local.execute(QStringLiteral("truncate table ") + table);
    syncDataFolder(local, dataFolder);
}

} // namespace local_tables
