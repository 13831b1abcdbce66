#pragma once

#include <QStringList>
#include <QTextStream>

class DataModule;

// "backup [--to DIR]" and "restore --from FILE [--wait SECONDS]": the station's own data kept and brought back.
int runBackupCommand(DataModule& data, const QStringList& args, QTextStream& out, QTextStream& err);
int runRestoreCommand(const QString& folder, const QStringList& args, QTextStream& out, QTextStream& err);
