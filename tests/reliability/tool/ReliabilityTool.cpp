// The helper of the kill loops: reads a program folder's local database the way an operator's
// next start would (tables checked, rows listed), and runs the register editing and the
// update script in an endless loop for the loop to kill.
//   reliability_tool state FOLDER            one JSON object on standard output
//   reliability_tool edit FOLDER [COUNT]     adds and edits patients (endless without COUNT)
//   reliability_tool update FOLDER [COUNT]   runs update scripts with SQL (endless without COUNT)
//   reliability_tool downgrade FOLDER        puts the durable tables back on MyISAM, as a release
//                                            before the crash-safe engine had them
#include "RecordingDialogs.h"
#include "common/DbConnection.h"
#include "common/Dialogs.h"
#include "common/EmbeddedServer.h"
#include "common/LocalTables.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/patients/PatientRegister.h"
#include "updater/UpdateScript.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

QJsonArray rows(db::Connection& local, const QString& sql)
{
    QJsonArray list;
    db::Result result = local.query(sql);
    while (result.next()) {
        QJsonArray row;
        for (int c = 0; c < result.columnCount(); ++c)
            row.append(result.isNull(result.position(), c) ? QJsonValue()
                                                           : QJsonValue(result.text(result.position(), c)));
        list.append(row);
    }
    return list;
}

// CHECK TABLE of every table: its last status text ("OK" when sound).
QJsonObject checkTables(db::Connection& local)
{
    QJsonObject status;
    db::Result tables = local.query(QStringLiteral("show tables"));
    while (tables.next()) {
        const QString name = tables.text(tables.position(), 0);
        db::Result check = local.query(QStringLiteral("check table `") + name + QStringLiteral("`"));
        QString text;
        while (check.next())
            text = check.text(QStringLiteral("Msg_text"));
        status.insert(name, text);
    }
    return status;
}

int state(const QString& folder)
{
    db::EmbeddedServer::start(folder);
    auto local = db::Connection::local();
    local->connect();
    QJsonObject out;
    out.insert("tables", checkTables(*local));
    out.insert("pacient",
               rows(*local, QStringLiteral("select id, fio, beth, sex, chek, prim from pacient order by id")));
    out.insert(
        "dan",
        rows(*local, QStringLiteral("select id, id_pac, data_pr, kat_diag, I1, ZA5, file_name from dan order by id")));
    const bool hasLog = local->query(QStringLiteral("show tables like 'upd_log'")).rowCount() == 1;
    out.insert("upd_log", hasLog ? rows(*local, QStringLiteral("select n from upd_log order by n")) : QJsonArray());
    QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << "\n";
    return 0;
}

// The register as the operator edits it: a new patient through the add page's checks, then
// notes and names typed into the grid and posted.
int edit(const QString& folder, int count)
{
    RecordingDialogs dialogs;
    DataModule data(folder, dialogs);
    data.openLocal();
    PatientRegister reg(data);
    reg.patients().open();
    for (int n = 1; count <= 0 || n <= count; ++n) {
        NewPatient patient;
        patient.name = QStringLiteral("Пациент правки %1").arg(n);
        patient.birth = QDate(1950 + n % 50, 1 + n % 12, 1 + n % 28);
        patient.male = n % 2 == 0;
        if (!reg.addPatient(patient))
            return 1;
        PatientTable& table = reg.patients();
        const int row = n % table.rowCount();
        table.writeNote(row, QStringLiteral("заметка %1 'кавычки'").arg(n));
        table.setData(table.index(row, PatientTable::Name), QStringLiteral("Имя после правки %1").arg(n));
        table.post();
        std::fprintf(stderr, "edit %d\n", n);
    }
    return 0;
}

// A package whose script runs statements and an SQL file on the local database.
int update(const QString& folder, int count)
{
    db::EmbeddedServer::start(folder);
    auto local = db::Connection::local();
    local->connect();
    local->execute(QStringLiteral("create table if not exists upd_log (n int not null, note varchar(100)) "
                                  "character set utf8mb4"));
    db::Result last = local->query(QStringLiteral("select coalesce(max(n), 0) as n from upd_log"));
    last.next();
    int next = last.toInt(QStringLiteral("n"));
    SilentUpdaterView view;
    const UpdaterTexts texts;
    QDir().mkpath(folder + QStringLiteral("/upd"));
    for (int n = 1; count <= 0 || n <= count; ++n) {
        const int a = ++next;
        const int b = ++next;
        QFile script(folder + QStringLiteral("/upd/update.ini"));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        script.write(QStringLiteral("[Exec_sql]\nkol=2\ns1=insert into upd_log values (%1, 'пакет')\n"
                                    "s2=update ccub set nserv=nserv\n[File_sql]\nkol=1\ns1=step.sql\n")
                         .arg(a)
                         .toUtf8());
        script.close();
        QFile sql(folder + QStringLiteral("/upd/step.sql"));
        if (!sql.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        // UTF-8 with its byte-order mark, as a package made on Windows carries it.
        sql.write("\xEF\xBB\xBF"
                  + QStringLiteral("insert into upd_log values (%1, 'файл');\n"
                                   "update upd_log set note='файл ''обновлён''' where n=%1;\n")
                        .arg(b)
                        .toUtf8());
        sql.close();
        if (UpdateScript(folder, *local, texts, view).run() != 0)
            return 1;
        std::fprintf(stderr, "update %d\n", n);
    }
    return 0;
}

int downgrade(const QString& folder)
{
    db::EmbeddedServer::start(folder);
    auto local = db::Connection::local();
    local->connect();
    for (const QString& table : local_tables::durable())
        local->execute(QStringLiteral("alter table %1 engine=MyISAM row_format=default").arg(table));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: reliability_tool state|edit|update|downgrade FOLDER [COUNT]\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const int count = args.value(2).toInt();
    try {
        if (args[0] == QLatin1String("state"))
            return state(folder);
        if (args[0] == QLatin1String("edit"))
            return edit(folder, count);
        if (args[0] == QLatin1String("downgrade"))
            return downgrade(folder);
        if (args[0] == QLatin1String("update"))
            return update(folder, count);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "reliability_tool: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "reliability_tool: unknown command %s\n", qPrintable(args[0]));
    return 2;
}
