#include "station/measure/probe/DriverInstaller.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
const QString kSilent = QStringLiteral("/s");
}

DriverInstaller::DriverInstaller(const QString& programFolder)
    : m_script(QFileInfo(QDir(programFolder).filePath(QStringLiteral("driver/install"))).absoluteFilePath())
{
}

std::optional<DriverInstaller::Command> DriverInstaller::command() const
{
    if (!QFileInfo(m_script).isExecutable())
        return std::nullopt;
    if (qEnvironmentVariableIsSet("ZENTOR_UDEV_RULES_DIR"))
        return Command{m_script, {kSilent}};
    return Command{QStringLiteral("pkexec"), {m_script, kSilent}};
}

// The check only reads the rules folder: it runs as the station's user, however the
// installer itself is started.
bool DriverInstaller::ruleInPlace() const
{
    if (!QFileInfo(m_script).isExecutable())
        return false;
    QProcess check;
    check.start(m_script, {kSilent, QStringLiteral("--check")});
    return check.waitForFinished(10000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

bool DriverInstaller::start() const
{
    const auto run = command();
    if (!run || ruleInPlace())
        return false;
    return QProcess::startDetached(run->program, run->arguments, QFileInfo(m_script).path());
}
