#pragma once

#include "updater/UpdateChain.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

#include <QWidget>

class Dialogs;
class QLabel;
class QProgressBar;
class QPushButton;

// The updater's window TForm1: version, operator number, status line, progress bar and the
// one button that runs the update chain.
class UpdaterWindow : public QWidget, public UpdaterView {
    Q_OBJECT
public:
    UpdaterWindow(QString programFolder, Dialogs& dialogs, QWidget* parent = nullptr);
    ~UpdaterWindow() override;

    // Settings, install mode and texts; run at every activation of the window.
    void FormActivate();
    void Button2Click();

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

    QLabel* m_image3 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label5 = nullptr;
    QLabel* m_label6 = nullptr;
    QLabel* m_label7 = nullptr;
    QLabel* m_label8 = nullptr;
    QLabel* m_label9 = nullptr;
    QPushButton* m_button2 = nullptr;
    QProgressBar* m_progressBar1 = nullptr;
};
