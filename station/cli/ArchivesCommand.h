#pragma once

#include <QStringList>
#include <QTextStream>

class DataModule;

// "archives unreferenced": the archives of arh/ that no test of the history names, one per line.
int runArchivesCommand(DataModule& data, const QStringList& args, QTextStream& out);
