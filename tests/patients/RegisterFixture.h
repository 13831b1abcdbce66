/*
 * Gives each test its own program folder, recording dialogs, and a data module with the local
 * database open, with the patient register built on top. Helpers insert pacient and dan rows
 * directly by SQL and read counts and ids back. The members are built in declaration order, so
 * folder and dialogs exist before data is constructed from them, and reg is created only after the
 * local database is open.
 */
#pragma once

#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/patients/PatientRegister.h"

#include <QDateTime>
#include <gtest/gtest.h>

// A program folder of its own with the local database open, the register on it, and the
// message texts U50 to U53 set to their own key names so that tests can tell them apart.
class RegisterTest : public ::testing::Test {
protected:
    static constexpr int kOperator = 7;

    // data takes folder and dialogs, which is valid only because both are declared, and so
    // constructed, before it.
    RegisterTest() : data(folder.path(), dialogs)
    {
        for (int n = 50; n <= 53; ++n)
            data.session().setU(n, QStringLiteral("U%1").arg(n));
        data.operatorId = kOperator;
        data.openLocal();
        reg = std::make_unique<PatientRegister>(data);
    }

    void addRow(int id, const QString& name, int chek = 0)
    {
        // Every row gets the birth date 1970-05-06 and sex 1. The name is quoted through
        // sql::text.
        data.local().execute(
            QStringLiteral("insert into pacient (id, fio, beth, sex, chek) values (%1, %2, '1970-05-06', 1, %3)")
                .arg(id)
                .arg(sql::text(name))
                .arg(chek));
    }

    void addTest(int patient, int byOperator, const QString& when, const QString& fileName = QString(),
                 const QString& complaints = QString())
    {
        // when is placed between quotes as given, while complaints and the file name are quoted
        // through sql::text.
        data.local().execute(
            QStringLiteral("insert into dan (id_pos, id_pac, data_pr, galoba, file_name) values (%1, %2, '%3', %4, %5)")
                .arg(byOperator)
                .arg(patient)
                .arg(when)
                .arg(sql::text(complaints))
                .arg(sql::text(fileName)));
    }

    int count(const QString& sql)
    {
        db::Result r = data.local().query(sql);
        // Returns the first value of the first row as an int, or -1 when the query yields no row.
        return r.next() ? r.bytes(0, 0).toInt() : -1;
    }

    QStringList ids()
    {
        QStringList list;
        // The ids come back as text in ascending order.
        db::Result r = data.local().query(QStringLiteral("select id from pacient order by id"));
        while (r.next())
            list << r.text(QStringLiteral("id"));
        return list;
    }

    // The optional sex lets a test pass an unknown sex instead of the male default.
    static NewPatient patient(const QString& name, QDate birth = QDate(1980, 2, 3), std::optional<bool> male = true)
    {
        return NewPatient{name, birth, male};
    }

    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data;
    std::unique_ptr<PatientRegister> reg;
};
