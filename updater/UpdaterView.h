#pragma once

#include <QString>

// What the update chain and the script show while they run: the window's status line, progress
// bar, version label and cursor. The window implements it; tests record it.
class UpdaterView {
public:
    virtual ~UpdaterView() = default;
    virtual void showStatus(const QString& text) = 0;
    virtual void showProgress(int percent) = 0; // ProgressBar1, 0 to 100
    virtual void showVersion(const QString& version) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // Lets the window handle its pending events between two blocks of a download.
    virtual void keepResponsive() = 0;
};

// Shows nothing: for running the chain's parts without a window.
class SilentUpdaterView : public UpdaterView {
public:
    void showStatus(const QString&) override {}
    void showProgress(int) override {}
    void showVersion(const QString&) override {}
    void setBusyCursor(bool) override {}
    void keepResponsive() override {}
};
