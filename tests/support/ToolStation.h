#pragma once

#include "CentralServer.h"
#include "HttpStatusServer.h"
#include "TestFolder.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A program folder pointed at a central database with the demo content and a web host that
// answers, driven only through zentor-cli as an installer or a script would.
class ToolStation {
public:
    struct Run {
        int exitCode;
        QStringList out; // standard output, line by line
        QString err;
    };

    // Makes the central database and registers it as the folder's current server; the tool's
    // answer tells whether that worked.
    ToolStation();
    Run setUp();

    // zentor-cli --folder <folder> args, started from a folder of its own.
    Run tool(const QStringList& args) const;
    // A readings file of five rows by fourteen points below the folder.
    void writeReadings(const QString& name, int base) const;
    // "run" as the demo operator with readings.txt and no removed organs, then extra.
    QStringList runArgs(const QStringList& extra) const;

    QTemporaryDir scratch;
    QTemporaryDir elsewhere;
    TestFolder folder;
    HttpStatusServer web{{"/=200"}};
    std::unique_ptr<CentralDatabase> central;
};
