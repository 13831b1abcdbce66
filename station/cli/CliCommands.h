#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// Runs one zentor-cli command line (without the program name). defaultFolder is the tool's own
// folder, used when --folder is not given. Returns the exit code.
int runCli(const QStringList& args, const QString& defaultFolder, QTextStream& out, QTextStream& err);
