#pragma once

#include <QDate>
#include <QString>

class DataModule;

// The operator's own account row on the central server, as the profile page edits it.
struct OperatorProfile {
    QString fio;
    QDate birthDate;
    QString email;
    QString user;
    QString password; // plain; stored enciphered
    QString extraEmail;
    QString tel1, tel2, tel3;
    QString site;
    QString note;

    // From the operator query's current row.
    static OperatorProfile fromOperatorRow(DataModule& data);
    // The one update statement that stores the profile of an operator.
    QString updateStatement(int operatorId) const;
};
