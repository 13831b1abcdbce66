#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The tables of the local database as storage: which of them must survive a power cut, and
// what the first statement of a process does before anything else writes.
namespace local_tables {

// Tables whose rows outlive a run (the register, the history, the readings typed in, the point
// rows, the server list and its current number, the consultants' messages already shown). They
// live on Aria with TRANSACTIONAL=1: each statement is logged and the log synced before the
// statement returns, so an acknowledged change survives a power cut.
const QStringList& durable();
// A run's scratch tables: filled anew by every run, emptied after a crash. Tables that update
// packages add are neither; the server makes them crash-safe Aria tables by default.
const QStringList& scratch();

// True when the local database has this table (its files are the engine's business).
bool exists(db::Connection& local, const QString& table);

// Before a conversion the whole of data/ is copied to "<data>-before-conversion", synced, and
// removed once the converted tables are on the disk; its path.
QString restorePoint(const QString& dataFolder);
// Called before the embedded server starts: when a conversion was cut off, data/ is put back as
// it was before it (the conversion then runs again). Throws db::Error when the disk refuses.
void returnToRestorePoint(const QString& dataFolder);

// Brings the tables into shape before anything else writes. When the last process did not close
// the database (lastRunClosed false) it checks every durable table first. It converts durable
// tables still on an older engine (behind a restore point, so a kill or a power cut at any
// moment leaves the old tables or the new ones, whole), creates the tables the station gained
// after the folder's database was made, and after a crash empties the scratch tables, whose
// half-written files are of no use.
// Throws db::Error, before anything is written, when a durable table is damaged.
void prepare(db::Connection& local, const QString& dataFolder, bool lastRunClosed);

} // namespace local_tables
