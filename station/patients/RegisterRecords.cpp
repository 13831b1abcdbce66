/*
 * Reads the patient register and the test history from the local database into plain records, and
 * turns each record into named fields for listings and exports. Patients are read with
 * PatientTable's column list and row reader, so they match what the list shows. Tests are read
 * from `dan` column by column, and their 70 readings are named through HistoryTable. fields() sets
 * the names, the order and the value types that RegisterExport writes.
 */
#include "station/patients/RegisterRecords.h"

#include "common/SqlText.h"
#include "station/data/PointCodes.h"
#include "station/patients/HistoryTable.h"

namespace {

// In the order of TestRecord::removedOrgans and of the columns or1 to or4.
const char* const kOrganNames[] = {"gall_bladder_removed", "uterus_removed", "ovaries_removed", "prostate_removed"};

QVariant dateOrNull(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

TestRecord testAt(const db::Result& row)
{
    TestRecord t;
    t.id = row.toInt(QStringLiteral("id"));
    t.patientId = row.toInt(QStringLiteral("id_pac"));
    t.operatorId = row.toInt(QStringLiteral("id_pos"));
    // The stored date is parsed with a fixed format; text that does not match gives an invalid
    // QDateTime, which fields() then exports as null.
    t.taken = QDateTime::fromString(QString::fromLatin1(row.bytes(QStringLiteral("data_pr"))),
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.complaints = row.text(QStringLiteral("galoba"));
    t.company = row.text(QStringLiteral("vid_diag"));
    t.kind = row.toInt(QStringLiteral("kat_diag"));
    for (int organ = 0; organ < 4; ++organ)
        t.removedOrgans[size_t(organ)] = row.toInt(QStringLiteral("or%1").arg(organ + 1)) != 0;
    for (int reading = 0; reading < HistoryTable::kReadingsCount; ++reading)
        t.readings[size_t(reading)] = row.toInt(HistoryTable::field(HistoryTable::kReadingsFirst + reading));
    t.note = row.text(QStringLiteral("prim"));
    t.archive = row.text(QStringLiteral("file_name"));
    return t;
}

// Reading i of the flat array belongs to row i / kCount, point i % kCount. For example, with the
// fourteen points, row 1 (counting from 0) and point 3 take index 1*14+3 = 17.
QVariantList readingRows(const std::array<int, 70>& readings)
{
    QVariantList rows;
    for (int row = 0; row < 5; ++row) {
        QVariantList values;
        for (int point = 0; point < points::kCount; ++point)
            values << readings[size_t(row * points::kCount + point)];
        rows << QVariant(values);
    }
    return rows;
}

} // namespace

// condition is put after "from pacient " exactly as given, so the caller supplies its own "where",
// "order by" or "limit".
QList<PatientTable::Record> RegisterRecords::patientsWhere(const QString& condition)
{
    db::Result rows = m_local.query(QStringLiteral("select ") + PatientTable::kColumns
                                    + QStringLiteral(" from pacient ") + condition);
    QList<PatientTable::Record> records;
    while (rows.next())
        records << PatientTable::recordAt(rows);
    return records;
}

QList<PatientTable::Record> RegisterRecords::patients(const QString& find, int limit)
{
    QString condition;
    // For example, find "ann" with limit 10 gives "where fio like <quoted pattern> escape '!'
    // order by id limit 10". An empty find gives only "order by id".
    if (!find.isEmpty())
        condition = QStringLiteral("where fio like ")
            + sql::text(PatientTable::likePattern(find, PatientTable::Match::Anywhere))
            + QStringLiteral(" escape '!' ");
    condition += QStringLiteral("order by id");
    if (limit > 0)
        condition += QStringLiteral(" limit ") + sql::number(qint64(limit));
    return patientsWhere(condition);
}

std::optional<PatientTable::Record> RegisterRecords::patient(int id)
{
    const QList<PatientTable::Record> found = patientsWhere(QStringLiteral("where id=") + sql::number(qint64(id)));
    // Ids are not assumed unique here: the first row read is taken, and nullopt is returned when
    // no row matches.
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QList<TestRecord> RegisterRecords::tests(std::optional<int> patientId)
{
    // The trailing space keeps the condition apart from the "order by" that follows.
    const QString condition =
        patientId ? QStringLiteral("where id_pac=") + sql::number(qint64(*patientId)) + QLatin1Char(' ') : QString();
    db::Result rows = m_local.query(QStringLiteral("select * from dan ") + condition
                                    + QStringLiteral("order by data_pr desc, id desc"));
    QList<TestRecord> records;
    while (rows.next())
        records << testAt(rows);
    return records;
}

QList<RecordField> RegisterRecords::fields(const PatientTable::Record& patient)
{
    return {
        {QStringLiteral("id"), patient.id},
        {QStringLiteral("name"), patient.name},
        {QStringLiteral("birth_date"), dateOrNull(patient.birth)},
        {QStringLiteral("sex"), sexName(patient.sex)},
        {QStringLiteral("note"), patient.prim},
        {QStringLiteral("marked_for_deletion"), patient.chek != 0},
    };
}

QList<RecordField> RegisterRecords::fields(const TestRecord& test)
{
    // The order of this list is the column order of history.csv.
    QList<RecordField> fields = {
        {QStringLiteral("id"), test.id},
        {QStringLiteral("patient_id"), test.patientId},
        {QStringLiteral("operator_id"), test.operatorId},
        {QStringLiteral("date"), test.taken.isValid() ? QVariant(test.taken) : QVariant()},
        {QStringLiteral("kind"), kindName(test.kind)},
        {QStringLiteral("company"), test.company},
        {QStringLiteral("complaints"), test.complaints},
    };
    for (int organ = 0; organ < 4; ++organ)
        fields << RecordField{QLatin1String(kOrganNames[organ]), test.removedOrgans[size_t(organ)]};
    // The readings are the one field that holds a list: five rows, each a list of points.
    fields << RecordField{QStringLiteral("readings"), readingRows(test.readings)}
           << RecordField{QStringLiteral("note"), test.note} << RecordField{QStringLiteral("archive"), test.archive};
    return fields;
}

// Only 1 is "male"; 0 and any other stored value read as "female".
QString RegisterRecords::sexName(int sex) { return sex == 1 ? QStringLiteral("male") : QStringLiteral("female"); }

QString RegisterRecords::kindName(int kind)
{
    // Kinds other than 1 and 2 are exported as their number, for example 3 as "3".
    return kind == 2 ? QStringLiteral("repeat") : kind == 1 ? QStringLiteral("primary") : QString::number(kind);
}
