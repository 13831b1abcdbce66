// zentor-cli: the station's logic without a window, for installers, automation and benchmarks.
#include "common/DbError.h"
#include "station/cli/CliCommands.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCli(app.arguments().mid(1), QCoreApplication::applicationDirPath(), out, err);
}
