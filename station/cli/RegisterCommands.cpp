/*
 * Runs the read-only register commands. It opens the local database through the call's station and
 * reads records with RegisterRecords. It prints them either as aligned TextTable columns or, with
 * --json, as indented JSON built from the same field lists. Dates and date-times become ISO 8601
 * text; other values go through QJsonValue::fromVariant. Export hands the writing to
 * RegisterExport, prints the counts it reports, and turns missing archives or an export error into
 * exit code 1.
 */
#include "station/cli/RegisterCommands.h"

#include "station/cli/CliCall.h"
#include "station/cli/TextTable.h"
#include "station/data/DataModule.h"
#include "station/patients/RegisterExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonValue jsonValue(const QVariant& value)
{
    // Dates and date-times are turned into ISO 8601 strings explicitly, so a QDate becomes
    // "yyyy-MM-dd" text.
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODate);
    default: return QJsonValue::fromVariant(value);
    }
}

QJsonObject jsonObject(const QList<RecordField>& fields)
{
    QJsonObject object;
    for (const RecordField& field : fields)
        object.insert(field.name, jsonValue(field.value));
    return object;
}

// A JSON array of the records with --json, otherwise the text printText makes of them.
template <typename Record>
int printRecords(CliCall& call, const QList<Record>& records, void (*printText)(const QList<Record>&, QTextStream&))
{
    if (!call.args().has("json")) {
        printText(records, call.out());
        return 0;
    }
    QJsonArray array;
    for (const Record& record : records)
        array << jsonObject(RegisterRecords::fields(record));
    call.out() << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return 0;
}

// An invalid date prints as "-" so that the table cell is never blank.
QString shownDate(const QDate& date) { return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-"); }

void printPatients(const QList<PatientTable::Record>& patients, QTextStream& out)
{
    TextTable table({"ID", "NAME", "BIRTH", "SEX", "NOTE"});
    for (const PatientTable::Record& p : patients)
        table.addRow({QString::number(p.id), p.name, shownDate(p.birth), RegisterRecords::sexName(p.sex), p.prim});
    table.print(out);
}

void printTests(const QList<TestRecord>& tests, QTextStream& out)
{
    TextTable table({"ID", "DATE", "PATIENT", "KIND", "COMPANY", "ARCHIVE", "COMPLAINTS"});
    for (const TestRecord& t : tests)
        table.addRow({QString::number(t.id),
                      t.taken.isValid() ? t.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-"),
                      QString::number(t.patientId), RegisterRecords::kindName(t.kind), t.company, t.archive,
                      t.complaints});
    table.print(out);
}

RegisterRecords openRecords(CliCall& call)
{
    // openLocal runs before local() is read, so each command here opens the register first.
    call.station().openLocal();
    return RegisterRecords(call.station().local());
}

} // namespace

int runPatientsListCommand(CliCall& call)
{
    const CommandArgs& args = call.args();
    // 0 is passed on when --limit is absent. A given --limit below 1 is refused before the
    // register is opened.
    const int limit = args.integer("limit", 0);
    if (args.has("limit") && limit < 1)
        throw CommandArgs::UsageError(QStringLiteral("--limit needs a whole number of at least 1"));
    RegisterRecords records = openRecords(call);
    return printRecords(call, records.patients(args.value("find"), limit), printPatients);
}

int runPatientsShowCommand(CliCall& call)
{
    // The id is parsed before the register is opened, so a bad id is a usage error that never
    // touches the database.
    const int id = call.args().integerOperand(0);
    RegisterRecords records = openRecords(call);
    const std::optional<PatientTable::Record> patient = records.patient(id);
    if (!patient) {
        call.err() << "zentor-cli: the register holds no patient " << id << "\n";
        return 1;
    }
    const QList<RecordField> fields = RegisterRecords::fields(*patient);
    if (call.args().has("json")) {
        call.out() << QJsonDocument(jsonObject(fields)).toJson(QJsonDocument::Indented);
        return 0;
    }
    TextTable table({"FIELD", "VALUE"});
    for (const RecordField& field : fields)
        table.addRow({field.name, jsonValue(field.value).toVariant().toString()});
    table.print(call.out());
    return 0;
}

int runHistoryListCommand(CliCall& call)
{
    const CommandArgs& args = call.args();
    // Without --patient, nullopt is passed rather than a sentinel id.
    const std::optional<int> patient = args.has("patient") ? std::optional(args.integer("patient")) : std::nullopt;
    RegisterRecords records = openRecords(call);
    return printRecords(call, records.tests(patient), printTests);
}

int runExportCommand(CliCall& call)
{
    RegisterRecords records = openRecords(call);
    RegisterExport exporter(records, call.station().session().folder());
    try {
        const RegisterExport::Outcome outcome = exporter.write(call.args().required("to"));
        call.out() << "patients " << outcome.patients << ", tests " << outcome.tests << ", archives "
                   << outcome.archives << "\n";
        if (outcome.missingArchives.isEmpty())
            return 0;
        call.err() << "zentor-cli: the history names archives that arh/ does not hold: "
                   << outcome.missingArchives.join(QStringLiteral(", ")) << "\n";
        return 1;
    } catch (const RegisterExport::Error& e) {
        call.err() << "zentor-cli: " << e.what() << "\n";
        return 1;
    }
}
