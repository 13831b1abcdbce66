// zentor: the operator station.
#include "common/ApplicationSetup.h"
#include "common/ui/MessageBoxDialogs.h"
#include "station/data/DataModule.h"
#include "station/remote/ui/MessagesWindow.h"
#include "station/shell/TForm1.h"
#include "station/shell/TPasswordDlg.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    application_setup::prepare();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    // The database server's paths are relative to the program folder.
    QDir::setCurrent(QApplication::applicationDirPath());

    MessageBoxDialogs dialogs;
    DataModule data(QApplication::applicationDirPath(), dialogs);
    {
        TPasswordDlg login(data);
        login.exec();
    }
    if (!data.loggedIn)
        return 0;

    TForm1 form(data);
    form.setMessagesWindow(new MessagesWindow(data, &form));
    form.show();
    return app.exec();
}
