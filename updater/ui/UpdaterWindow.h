#pragma once

#include "updater/UpdateChain.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

#include <QWidget>

class Dialogs;
class QLabel;
class QProgressBar;
class QPushButton;

// The updater's window: version, operator number, status line, progress bar and the
// one button that runs the update chain.
class UpdaterWindow : public QWidget, public UpdaterView {
    Q_OBJECT
public:
    UpdaterWindow(QString programFolder, Dialogs& dialogs, QWidget* parent = nullptr);
    ~UpdaterWindow() override;

    // Settings, install mode and texts; run at every activation of the window.
    void applySettings();
    void patientPageBack();

    const UpdaterSettings& settings() const { return m_settings; }

    void showStatus(const QString& text) override;
    void showProgress(int percent) override;
    void showVersion(const QString& version) override;
    void setBusyCursor(bool busy) override;
    void keepResponsive() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QString& text);
    void buildControls();

    QString m_folder;
    UpdaterSettings m_settings;
    UpdaterTexts m_texts;
    UpdateChain m_chain;

    QLabel* m_logo = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_updateHeading = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_operatorNumberLabel = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_productName = nullptr;
    QLabel* m_disclaimer = nullptr;
    QLabel* m_operatorNumber = nullptr;
    QPushButton* m_update = nullptr;
    QProgressBar* m_progress = nullptr;
};
