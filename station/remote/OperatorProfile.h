#pragma once

#include <QDate>
#include <QString>

class DataModule;

// The operator's own account row on the central server, as the profile page edits it.
struct OperatorProfile {
    QString name;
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
    // The one call that stores the profile over the operator's own row: a changed login name
    // and password included. The current credentials of the data module pick the row.
    QString storeStatement(const DataModule& data) const;
};
