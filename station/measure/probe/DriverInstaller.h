#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What "Установить драйвер" runs: the program folder's driver/install, which gives the user at
// the seat access to the probe's serial adapter by a udev rule. The system's rules need the
// administrator, asked for by the desktop's privilege prompt (pkexec); a rules folder named by
// ZENTOR_UDEV_RULES_DIR is the caller's own, and the installer writes there itself.
// A station installed from the package lives in a folder its user may write, so the
// administrator is asked to run the package's own installer, which only root may change.
class DriverInstaller {
public:
    struct Command {
        QString program;
        QStringList arguments;
    };

    static QString installedScript();

    explicit DriverInstaller(const QString& programFolder, const QString& installed = installedScript());

    // The button's command; none when the folder holds no installer.
    std::optional<Command> command() const;
    // Whether the rule is in place already, by the installer's own check (no privilege needed).
    bool ruleInPlace() const;
    // Starts the command and does not wait for it, unless there is none or nothing to do
    // (the rule is in place): then false.
    bool start() const;

private:
    // The script the button runs: the package's own when there is one, unless the rules folder
    // is the caller's own and no privilege is involved.
    QString installer() const;

    QString m_script;
    QString m_installed;
};
