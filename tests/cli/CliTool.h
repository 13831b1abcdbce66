#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the build's zentor-cli, as a script or an installer would run it.
struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

inline ToolRun runTool(const QStringList& args)
{
    QProcess tool;
    tool.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"), args);
    tool.waitForFinished(300000);
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}
