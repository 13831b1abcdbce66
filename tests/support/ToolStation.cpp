#include "ToolStation.h"

#include "common/EmbeddedServer.h"

#include <QDir>
#include <QProcess>

ToolStation::ToolStation() = default;

ToolStation::Run ToolStation::setUp()
{
    // The central database is made through this process's embedded library, on a folder of
    // its own, so that the tool can take the station's folder.
    QDir(scratch.path()).mkdir("data");
    db::EmbeddedServer::start(scratch.path());
    central = std::make_unique<CentralDatabase>(true);
    const db::RemoteParams p = central->params();
    writeReadings("readings.txt", 12);
    return tool({"servers", "set", "--id", "1", "--host", p.host, "--port", QString::number(p.port), "--user", p.user,
                 "--password", p.password, "--database", p.database, "--site", web.host("/"), "--current"});
}

ToolStation::Run ToolStation::tool(const QStringList& args) const
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // Started from a folder of its own, as from a desktop or a script elsewhere.
    process.setWorkingDirectory(elsewhere.path());
    process.start(QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli"), QStringList{"--folder", folder.path()} + args);
    process.waitForFinished(300000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(process.readAllStandardError())};
}

void ToolStation::writeReadings(const QString& name, int base) const
{
    QByteArray text;
    for (int row = 0; row < 5; ++row) {
        for (int point = 0; point < 14; ++point)
            text += QByteArray::number(base + (row * 7 + point * 3) % 11) + ' ';
        text += '\n';
    }
    folder.write(name, text);
}

QStringList ToolStation::runArgs(const QStringList& extra) const
{
    return QStringList{"run",      "--login", "demo", "--password", "demo", "--readings", folder.file("readings.txt"),
                       "--organs", "0,0,0,0"}
    + extra;
}
