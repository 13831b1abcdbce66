// zentor-cli: the station's logic without a window, for installers, automation and benchmarks.
#include "common/ApplicationSetup.h"
#include "station/cli/CliCommands.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The pages draw with the widget toolkit's charts, which need an application object but no
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    application_setup::prepare();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCli(app.arguments().mid(1), QCoreApplication::applicationDirPath(), out, err);
}
