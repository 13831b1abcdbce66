// demo-login: signs in to a station folder through the station's own login dialog and opens its
// main window, with no person at the keyboard; the unattended check of the demo uses it.
//   demo-login FOLDER LOGIN PASSWORD
// Prints the main window's title and exits 0, or prints what the station said and exits 1.
#include "RecordingDialogs.h"
#include "common/ApplicationSetup.h"
#include "common/Dialogs.h"
#include "station/data/DataModule.h"
#include "station/shell/LoginDialog.h"
#include "station/shell/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

// Fills the dialog as an operator would and presses OK; a refused login leaves the dialog
// open, so it is closed here and the caller finds the operator not logged in.
void signIn(LoginDialog& login, const QString& name, const QString& password)
{
    login.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
    login.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(password);
    login.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    if (login.isVisible())
        login.hide();
}

int report(QTextStream& out, const QString& line, const RecordingDialogs& dialogs, int code)
{
    out << line << Qt::endl;
    for (const QString& text : dialogs.texts())
        out << "  the station said: " << text << Qt::endl;
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    application_setup::prepare();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        out << "usage: demo-login FOLDER LOGIN PASSWORD" << Qt::endl;
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    QDir::setCurrent(folder);

    RecordingDialogs dialogs;
    DataModule data(folder, dialogs);
    {
        LoginDialog login(data);
        login.setExecutable(QDir(folder).filePath(QStringLiteral("zentor")));
        QTimer::singleShot(0, &login, [&] { signIn(login, args[2], args[3]); });
        login.exec();
        if (!data.loggedIn)
            return report(out, QStringLiteral("login refused: ") + login.statusText(), dialogs, 1);
    }
    MainWindow form(data);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return report(out, QStringLiteral("the main window did not appear"), dialogs, 1);
    const QString title = form.windowTitle();
    form.close();
    if (!dialogs.texts().isEmpty())
        return report(out, QStringLiteral("main window \"%1\" opened with messages").arg(title), dialogs, 1);
    return report(out, QStringLiteral("signed in as %1; main window \"%2\"").arg(args[2], title), dialogs, 0);
}
