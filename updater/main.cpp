/*
 * Starts the updater: it prepares the application, shows the window centred on its screen and runs
 * the event loop.
 */
#include "common/ApplicationSetup.h"
#include "common/ui/MessageBoxDialogs.h"
#include "updater/ui/UpdaterWindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    application_setup::prepare();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Update Tavrix"));
    MessageBoxDialogs dialogs;
    UpdaterWindow window(QApplication::applicationDirPath(), dialogs);
    // The dialogs get their parent only now, because the window is built with a reference to them.
    dialogs.setParent(&window);
    window.applySettings();
    window.show();
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    return app.exec();
}
