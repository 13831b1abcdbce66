#pragma once

#include "ChildProcess.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The outside world of a station, as real processes that a test can break: its own central
// server, the web host of the login's check, and the station's headless tool.

// A private central server (scripts/central) that can crash and come back with its data.
class CentralProcess {
public:
    CentralProcess();
    ~CentralProcess();
    QString clientIni() const { return m_dir.filePath(QStringLiteral("client.ini")); }
    int port() const { return m_port; }
    // SIGKILL: the server is gone at once, as on a power cut of its machine.
    void crash();
    // Starts the same server again on its kept data folder and waits until it answers.
    void restart();

private:
    QTemporaryDir m_dir;
    QStringList m_command;
    int m_port = 0;
};

// The loopback web host: every address is reachable.
class WebHostProcess {
public:
    WebHostProcess();
    ~WebHostProcess();
    QString site() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }

private:
    ChildProcess m_process;
    int m_port = 0;
};

struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// zentor-cli of the build on a program folder.
CliResult runCli(const QString& folder, const QStringList& args);
QString cliPath();

// Points the folder at a central database and a web host, as the installer does.
void pointStation(const QString& folder, const QString& host, int port, const QString& user, const QString& password,
                  const QString& database, const QString& site);
// The arguments of a primary test of a new patient with five rows of readings.
QStringList primaryRunArgs(const QString& folder, const QString& company);

// The folder's tables as CHECK TABLE sees them and its rows, read by reliability_tool in a
// process of its own (the station's folder lock stays free for the tool under test).
QJsonObject folderState(const QString& folder);
// True when every table's check says "OK".
bool tablesSound(const QJsonObject& state, QString* report);
