// zentor: the operator station.
#include "common/ApplicationSetup.h"
#include "common/LanguageTexts.h"
#include "common/StationSettings.h"
#include "common/ui/MessageBoxDialogs.h"
#include "station/backup/RestoreOnStart.h"
#include "station/data/DataModule.h"
#include "station/remote/ui/MessagesWindow.h"
#include "station/shell/LoginDialog.h"
#include "station/shell/MainWindow.h"
#include "station/shell/ProgressWindow.h"

#include <QApplication>
#include <QDir>

namespace {

// A station started from the window to restore a backup: it waits for the old station to close
// (a backup on closing may take a while), restores with a progress window and says how it went.
void restoreBeforeSignIn(const QString& folder, const QString& backup, Dialogs& dialogs)
{
    const LanguageTexts texts = LanguageTexts::load(folder, StationSettings(folder).lang());
    const QString title = texts.text(QStringLiteral("bk3"), LanguageTexts::kCaptionMissing);
    station_backup::Outcome outcome;
    withProgressWindow(nullptr, QStringLiteral("RestoreProgress"), title,
                       [&](const station_backup::Progress& progress) {
                           outcome = restore_on_start::run(folder, backup, 5 * 60 * 1000, progress);
                       });
    if (outcome.file.isEmpty())
        dialogs.error(outcome.error);
    else
        dialogs.information(texts.text(QStringLiteral("bk5"), LanguageTexts::kCaptionMissing) + QLatin1Char('\n')
                            + outcome.file);
}

} // namespace

int main(int argc, char** argv)
{
    application_setup::prepare();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    // Taken once: a restore swaps another folder in under the same path.
    const QString folder = QApplication::applicationDirPath();

    MessageBoxDialogs dialogs;
    const QString backup = restore_on_start::requestedBackup(QApplication::arguments());
    if (!backup.isEmpty())
        restoreBeforeSignIn(folder, backup, dialogs);
    // The database server's paths are relative to the program folder.
    QDir::setCurrent(folder);
    DataModule data(folder, dialogs);
    {
        LoginDialog login(data);
        login.exec();
    }
    if (!data.loggedIn)
        return 0;

    MainWindow form(data);
    form.setMessagesWindow(new MessagesWindow(data, &form));
    form.show();
    return app.exec();
}
