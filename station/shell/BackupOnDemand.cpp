/*
 * Runs the backups and restores the operator starts from the menu. A backup runs under a progress
 * window and then reports the written file or the error. A restore lets the operator pick an
 * archive, checks it under a progress window and asks with the manifest's figures. Only then does
 * it record the request to restore at the next start; any refusal or failure returns false.
 */
#include "station/shell/BackupOnDemand.h"

#include "common/LanguageTexts.h"
#include "common/NumberText.h"
#include "station/backup/RestoreOnStart.h"
#include "station/backup/StationRestore.h"
#include "station/data/DataModule.h"
#include "station/session/InterfaceTexts.h"
#include "station/shell/ProgressWindow.h"

#include <QFileDialog>

namespace backup_on_demand {

namespace {

QString chooseBackup(QWidget* parent, const DataModule& data, const QString& title, const QString& kind)
{
    // The dialog opens in the backup folder from the backup settings and lists only files matching
    // the backup name pattern.
    QFileDialog dialog(parent, title, station_backup::Settings::read(data.session().folder()).folder,
                       kind + QStringLiteral(" (zentor-backup-*.zip)"));
    dialog.setObjectName(QStringLiteral("RestoreFileDialog"));
    dialog.setAccessibleName(title);
    // Qt's own dialog, so that it follows the station's language and a test can drive it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog gives an empty string, which the caller treats as no choice.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Tells the operator where the backup was written, or why none was made.
void report(DataModule& data, const station_backup::Outcome& outcome)
{
    // An empty file name marks a failed backup, and its error text is shown instead.
    if (outcome.file.isEmpty()) {
        data.dialogs().error(outcome.error);
        return;
    }
    const QString written = LanguageTexts::load(data.session().folder(), data.lang)
                                .text(QStringLiteral("bk2"), LanguageTexts::kCaptionMissing);
    data.dialogs().information(written + QLatin1Char('\n') + outcome.file);
}

} // namespace

void backUp(QWidget* parent, DataModule& data, const QString& title)
{
    station_backup::Outcome outcome;
    withProgressWindow(parent, QStringLiteral("BackupProgress"), title, [&](const station_backup::Progress& progress) {
        // The backup settings are read again for each backup, so changes made during the run
        // apply.
        outcome = station_backup::backUp(data, station_backup::Settings::read(data.session().folder()), progress);
    });
    report(data, outcome);
}

bool requestRestore(QWidget* parent, DataModule& data, const QString& title)
{
    const QString folder = data.session().folder();
    const MainTexts texts = MainTexts::load(folder, data.lang);
    const QString file = chooseBackup(parent, data, title, texts.text(QStringLiteral("bk6")));
    if (file.isEmpty())
        return false;
    BackupManifest manifest;
    QString error;
    withProgressWindow(parent, QStringLiteral("RestoreProgress"), title, [&](const station_backup::Progress& progress) {
        // A BackupError thrown during the check is caught inside the progress callback and only
        // its message is kept for the error dialog.
        try {
            manifest = station_backup::checkRestorable(folder, file, progress);
        } catch (const station_backup::BackupError& e) {
            error = e.message();
        }
    });
    if (!error.isEmpty()) {
        data.dialogs().error(error);
        return false;
    }
    // The question fills "bk4" in order with the backup's date and time, patient count, test count
    // and archive count; answering no returns false.
    if (!data.dialogs().question(texts.text(QStringLiteral("bk4"))
                                     .arg(numtext::dateTimeText(manifest.made))
                                     .arg(manifest.patients)
                                     .arg(manifest.tests)
                                     .arg(manifest.archives.size())))
        return false;
    if (!restore_on_start::request(folder, file)) {
        data.dialogs().error(QStringLiteral("The station could not be started to restore %1.").arg(file));
        return false;
    }
    return true;
}

} // namespace backup_on_demand
