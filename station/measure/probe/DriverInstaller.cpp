/*
 * Chooses the driver installer, either the program folder's driver/install or the installed one,
 * and turns it into a command. The command is wrapped in pkexec unless ZENTOR_UDEV_RULES_DIR is
 * set. ruleInPlace asks the script itself with --check, and start launches the command detached
 * only when the rule is still missing.
 */
#include "station/measure/probe/DriverInstaller.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
const QString kSilent = QStringLiteral("/s");
}

QString DriverInstaller::installedScript() { return QStringLiteral(ZENTOR_INSTALLED_DRIVER); }

DriverInstaller::DriverInstaller(const QString& programFolder, const QString& installed)
    : m_script(QFileInfo(QDir(programFolder).filePath(QStringLiteral("driver/install"))).absoluteFilePath()),
      m_installed(installed)
{
}

QString DriverInstaller::installer() const
{
    // With the variable set, the folder's script is used even when an installed one exists; it is
    // also used when the installed path is not executable.
    if (qEnvironmentVariableIsSet("ZENTOR_UDEV_RULES_DIR") || !QFileInfo(m_installed).isExecutable())
        return m_script;
    return m_installed;
}

std::optional<DriverInstaller::Command> DriverInstaller::command() const
{
    const QString script = installer();
    if (!QFileInfo(script).isExecutable())
        return std::nullopt;
    if (qEnvironmentVariableIsSet("ZENTOR_UDEV_RULES_DIR"))
        return Command{script, {kSilent}};
    // pkexec gets the script and /s as its arguments.
    return Command{QStringLiteral("pkexec"), {script, kSilent}};
}

// The check only reads the rules folder: it runs as the station's user, however the
// installer itself is started.
bool DriverInstaller::ruleInPlace() const
{
    const QString script = installer();
    if (!QFileInfo(script).isExecutable())
        return false;
    QProcess check;
    check.start(script, {kSilent, QStringLiteral("--check")});
    // Waits at most 10 s. A timeout, a crash or a nonzero exit code all count as the rule not
    // being in place.
    return check.waitForFinished(10000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

bool DriverInstaller::start() const
{
    const auto run = command();
    if (!run || ruleInPlace())
        return false;
    // The installer runs with its own folder as the working directory.
    return QProcess::startDetached(run->program, run->arguments, QFileInfo(installer()).path());
}
