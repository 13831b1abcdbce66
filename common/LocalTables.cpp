#include "common/LocalTables.h"

#include "common/DbConnection.h"
#include "common/FileOps.h"
#include "common/SqlText.h"

#include <QDir>
#include <QSet>

namespace local_tables {

namespace {

// Names of a conversion's two sides while it is under way.
QString newSide(const QString& table) { return table + QStringLiteral("__new"); }
QString oldSide(const QString& table) { return table + QStringLiteral("__old"); }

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

// Forces every file of data/ and the folder itself to the disk: written pages of closed tables,
// new table files and the names a rename gave them.
void syncDataFolder(db::Connection& local, const QString& dataFolder)
{
    local.execute(QStringLiteral("flush tables"));
    if (!fileops::syncTree(dataFolder))
        throw db::Error(QStringLiteral("The local database in %1 could not be written to the disk")
                            .arg(QDir::toNativeSeparators(dataFolder)));
}

// A conversion cut short: after the rename only the old side is left to drop; before it the
// new side is incomplete and the old table still whole.
void settleInterrupted(db::Connection& local, QSet<QString>& names, const QString& table)
{
    if (names.contains(oldSide(table)) && names.contains(table)) {
        local.execute(QStringLiteral("drop table ") + oldSide(table));
        names.remove(oldSide(table));
    }
    if (names.contains(newSide(table))) {
        local.execute(QStringLiteral("drop table ") + newSide(table));
        names.remove(newSide(table));
    }
}

qint64 nextAutoIncrement(db::Connection& local, const QString& table)
{
    db::Result r = local.query(QStringLiteral("select auto_increment as n from information_schema.tables "
                                              "where table_schema=database() and table_name=")
                               + sql::text(table));
    return r.next() ? r.toInt64(QStringLiteral("n")) : 0;
}

// The new side: same columns and keys, the crash-safe engine, every row, and the next id the old
// table would have given, so that no id of a deleted test is given again.
void buildNewSide(db::Connection& local, const QString& table)
{
    const QString target = newSide(table);
    local.execute(QStringLiteral("create table %1 like %2").arg(target, table));
    local.execute(QStringLiteral("alter table %1 engine=Aria transactional=1 row_format=page").arg(target));
    local.execute(QStringLiteral("insert into %1 select * from %2").arg(target, table));
    const qint64 next = nextAutoIncrement(local, table);
    if (next > 0)
        local.execute(QStringLiteral("alter table %1 auto_increment=%2").arg(target).arg(next));
}

QStringList convert(db::Connection& local, const QString& dataFolder, const QStringList& tables)
{
    if (tables.isEmpty())
        return {};
    for (const QString& table : tables)
        buildNewSide(local, table);
    syncDataFolder(local, dataFolder);
    QStringList renames;
    for (const QString& table : tables)
        renames << QStringLiteral("%1 to %2, %3 to %1").arg(table, oldSide(table), newSide(table));
    // One statement: the server's DDL log makes it all or nothing.
    local.execute(QStringLiteral("rename table ") + renames.join(QStringLiteral(", ")));
    syncDataFolder(local, dataFolder);
    for (const QString& table : tables)
        local.execute(QStringLiteral("drop table ") + oldSide(table));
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
    for (const QString& table : durable()) {
        settleInterrupted(local, names, table);
        if (names.contains(table))
            present << table;
    }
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
