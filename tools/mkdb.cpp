// Builds the shipped local database of a program folder from a schema file: starts the
// embedded server on the folder (whose data/ must exist and be empty) and runs the file's
// statements one by one.
#include "common/DbConnection.h"
#include "common/EmbeddedServer.h"
#include "common/SqlScript.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkdb PROGRAM_FOLDER SCHEMA.sql\n");
        return 2;
    }
    QFile schema(args[2]);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkdb: cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    try {
        db::EmbeddedServer::start(args[1]);
        auto connection = db::Connection::local();
        connection->connect();
        for (const QString& statement : sqlscript::split(QString::fromUtf8(schema.readAll())))
            connection->execute(statement);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "mkdb: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
