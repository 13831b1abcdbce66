#pragma once

#include "common/DbConnection.h"
#include "station/patients/PatientTable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

// One test of the history (`dan`) as plain values.
struct TestRecord {
    int id = 0;
    int patientId = 0;
    int operatorId = 0;
    QDateTime taken; // invalid when the row has no date
    QString complaints;
    QString company;
    int kind = 1; // 1 primary, 2 repeat
    // Removed-organ flags: gall bladder, uterus, both ovaries, prostate.
    std::array<bool, 4> removedOrgans{};
    // The 70 readings: rows 1 to 5, each the fourteen points in their fixed order.
    std::array<int, 70> readings{};
    QString note;
    QString archive; // file name in arh/
};

// A field of a record by its English name, as listings, JSON and exports name it. Dates are
// QDate or QDateTime, an absent value is a null QVariant, the readings a list of five rows.
struct RecordField {
    QString name;
    QVariant value;
};

// Read-only look-ups of the register and the history on the local database, for scripts and
// exports: nothing is changed, and no window's list is needed.
class RegisterRecords {
public:
    explicit RegisterRecords(db::Connection& local) : m_local(local) {}

    // Patients in the order of their ids; find narrows to names holding the text (letter case
    // aside), limit above 0 to that many.
    QList<PatientTable::Record> patients(const QString& find = QString(), int limit = 0);
    std::optional<PatientTable::Record> patient(int id);
    // Tests, newest first as the station's history shows them; of one patient when given.
    QList<TestRecord> tests(std::optional<int> patientId = std::nullopt);

    static QList<RecordField> fields(const PatientTable::Record& patient);
    static QList<RecordField> fields(const TestRecord& test);
    // "male" or "female" for the stored 1 or 0, "primary" or "repeat" for the stored test kind.
    static QString sexName(int sex);
    static QString kindName(int kind);

private:
    QList<PatientTable::Record> patientsWhere(const QString& condition);

    db::Connection& m_local;
};
