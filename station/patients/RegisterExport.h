#pragma once

#include "station/patients/RegisterRecords.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// The register and the history written out for use elsewhere: patients.csv and history.csv
// (UTF-8, a header row of the records' English field names, the readings as columns I1 … ZA5)
// and arh/ with the archive of every test that names one, into a folder that is new or empty.
class RegisterExport {
public:
    struct Error : std::runtime_error {
        explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    };

    struct Outcome {
        int patients = 0;
        int tests = 0;
        int archives = 0;
        // Archives the history names that are not in arh/ (the rows are exported all the same).
        QStringList missingArchives;
    };

    RegisterExport(RegisterRecords& records, QString programFolder);
    // Throws Error when the target cannot be used or written; nothing half-written is left
    // under a file's name.
    Outcome write(const QString& target);

    static QByteArray patientsCsv(const QList<PatientTable::Record>& patients);
    static QByteArray historyCsv(const QList<TestRecord>& tests);

private:
    void prepareTarget(const QString& target) const;
    void copyArchives(const QList<TestRecord>& tests, const QString& target, Outcome& outcome) const;

    RegisterRecords& m_records;
    QString m_programFolder;
};
