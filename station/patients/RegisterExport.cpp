/*
 * Writes the register export into a target folder. write() first checks the folder, then reads
 * every patient and every test through RegisterRecords, copies the archives the tests name into
 * arh/, and last writes the two CSV files. Both CSV tables come from one template: the field list
 * of RegisterRecords gives the column order. Only the readings field is a list, and it is spread
 * into one column per reading. Any step that fails throws Error and stops the steps after it.
 */
#include "station/patients/RegisterExport.h"

#include "common/CsvText.h"
#include "common/FileOps.h"
#include "station/patients/HistoryTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Dates and date-times become ISO text and flags become "true" or "false". Everything else goes
// through toString, so a null value, such as a missing birth date, becomes an empty cell.
QString csvText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return value.toString();
    }
}

// The readings, the one field that holds rows, become a column each under their stored names.
void addField(const RecordField& field, QStringList& names, QStringList& values)
{
    if (field.value.typeId() != QMetaType::QVariantList) {
        names << field.name;
        values << csvText(field.value);
        return;
    }
    // The reading index runs on across all five rows, so the second row's first value gets the
    // name of reading points::kCount, not of reading 0.
    int reading = 0;
    for (const QVariant& row : field.value.toList())
        for (const QVariant& value : row.toList()) {
            names << HistoryTable::field(HistoryTable::kReadingsFirst + reading++);
            values << csvText(value);
        }
}

// The header comes from an empty record, whose default readings are all zero but still fill five
// full rows, so it has as many columns as every data line.
template <typename Record>
QByteArray table(const QList<Record>& records, const Record& empty)
{
    QStringList header;
    QStringList unused;
    for (const RecordField& field : RegisterRecords::fields(empty))
        addField(field, header, unused);
    QByteArray text = csv::line(header);
    for (const Record& record : records) {
        QStringList names;
        QStringList values;
        for (const RecordField& field : RegisterRecords::fields(record))
            addField(field, names, values);
        text += csv::line(values);
    }
    return text;
}

} // namespace

RegisterExport::RegisterExport(RegisterRecords& records, QString programFolder)
    : m_records(records), m_programFolder(std::move(programFolder))
{
}

QByteArray RegisterExport::patientsCsv(const QList<PatientTable::Record>& patients)
{
    return table(patients, PatientTable::Record());
}

QByteArray RegisterExport::historyCsv(const QList<TestRecord>& tests) { return table(tests, TestRecord()); }

void RegisterExport::prepareTarget(const QString& target) const
{
    const QDir dir(target);
    // Hidden and system entries count too, so a folder that holds only such files is refused
    // before anything is read or written.
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw Error(QStringLiteral("%1 is not empty; the export goes into a new or empty folder").arg(target));
    // mkpath makes the target and arh/ together, and it succeeds when they already exist.
    if (!QDir().mkpath(target + QStringLiteral("/arh")))
        throw Error(QStringLiteral("cannot make the folder %1").arg(target));
}

// Only plain names of arh/ are copied: a name that would reach outside either folder counts as
// missing, so no stored name can read or write elsewhere.
void RegisterExport::copyArchives(const QList<TestRecord>& tests, const QString& target, Outcome& outcome) const
{
    const QString from = m_programFolder + QStringLiteral("/arh");
    const QString to = target + QStringLiteral("/arh");
    for (const TestRecord& test : tests) {
        if (test.archive.isEmpty())
            continue;
        const QString source = from + QLatin1Char('/') + test.archive;
        const QString copy = to + QLatin1Char('/') + test.archive;
        const bool plain = fileops::isInside(from, source) && fileops::isInside(to, copy);
        // A name that fails the check, or names no file, is listed as missing and the row is still
        // exported.
        if (!plain || !QFileInfo(source).isFile()) {
            outcome.missingArchives << test.archive;
            continue;
        }
        if (QFile::exists(copy))
            continue; // two rows may name one archive
        // A failed copy throws at once; archives copied before it stay in the target.
        if (!QFile::copy(source, copy))
            throw Error(QStringLiteral("cannot copy the archive %1 to %2").arg(test.archive, to));
        // Only copies made here are counted, so an archive named by several rows counts once.
        ++outcome.archives;
    }
}

RegisterExport::Outcome RegisterExport::write(const QString& target)
{
    prepareTarget(target);
    const QList<PatientTable::Record> patients = m_records.patients();
    const QList<TestRecord> tests = m_records.tests();
    Outcome outcome;
    outcome.patients = int(patients.size());
    outcome.tests = int(tests.size());
    // Archives go in before the CSV files, so a failed copy leaves neither CSV file in the target.
    copyArchives(tests, target, outcome);
    const QString patientsFile = target + QStringLiteral("/patients.csv");
    const QString historyFile = target + QStringLiteral("/history.csv");
    // The writes run in order and stop at the first false: if patients.csv cannot be written,
    // history.csv is not tried.
    if (!fileops::writeAtomically(patientsFile, patientsCsv(patients))
        || !fileops::writeAtomically(historyFile, historyCsv(tests)) || !fileops::syncTree(target))
        throw Error(QStringLiteral("cannot write the export into %1").arg(target));
    return outcome;
}
