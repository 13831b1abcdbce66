/*
 * Builds a test fixture where a DataModule, a PatientRegister and a TestingWizard work on a
 * private program folder. The wizard's four pages sit in a QStackedWidget behind a blank page at
 * index 0. The constructor sets the message texts, usb and operator before opening the local
 * database, then builds the register and the wizard on that open module, adds the pages and opens
 * the measurement table. The wizard's showPage and showPatientList hooks are pointed at the stack
 * and at a flag. The helper methods write rows into pacient, dan and the measurement tables, and
 * write the ini marker directly, so tests can set up state without clicking through the UI.
 */
#pragma once

#include "RecordingDialogs.h"
#include "TestApplication.h"
#include "TestFolder.h"
#include "common/IniDocument.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/measure/readings/MeasurementModel.h"
#include "station/measure/readings/MeasurementTable.h"
#include "station/measure/wizard/CalibrationPage.h"
#include "station/measure/wizard/MeasurementPage.h"
#include "station/measure/wizard/PatientDataPage.h"
#include "station/measure/wizard/RunPage.h"
#include "station/measure/wizard/TestingWizard.h"
#include "station/patients/PatientRegister.h"

#include <QApplication>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <memory>

// A program folder of its own with the local database open, the register and the wizard on it,
// the wizard's pages at indices 1 to 4 of a page set like the main window's, and every message
// text U<n> set to its own key name so that tests can tell them apart.
class WizardTest : public ::testing::Test {
protected:
    // data is built from folder and dialogs, which are declared before it, so both exist by then.
    // usb chooses the table through MeasurementTable::tableFor.
    explicit WizardTest(int usb = 0) : data(folder.path(), dialogs)
    {
        // For example, text 38 reads "U38", so a shown dialog text names the keys it was built
        // from.
        for (int n = 1; n <= 100; ++n)
            data.session().setU(n, QStringLiteral("U%1").arg(n));
        data.usb = usb;
        data.operatorId = 7;
        data.openLocal();
        reg = std::make_unique<PatientRegister>(data);
        wizard = std::make_unique<TestingWizard>(data, *reg, &pages);
        pages.setObjectName(QStringLiteral("PageControl1"));
        // This placeholder keeps the wizard's pages at indices 1 to 4, the values showPage hands
        // to setCurrentIndex.
        pages.addWidget(new QWidget);
        pages.addWidget(wizard->patientPage());
        pages.addWidget(wizard->calibrationPage());
        pages.addWidget(wizard->measurementPage());
        pages.addWidget(wizard->runPage());
        wizard->showPage = [this](int index) { pages.setCurrentIndex(index); };
        wizard->showPatientList = [this] { patientListShown = true; };
        pages.resize(900, 600);
        pages.show();
        // This runs last, after every page is in the stack and both hooks are set.
        wizard->openMeasurement(MeasurementTable::tableFor(usb));
    }

    void addPatient(int id, const QString& name, int sex, const QString& birth = QStringLiteral("1970-05-06"))
    {
        // Only the name goes through sql::text. The birth date is put between quotes as given, and
        // chek is always 0.
        data.local().execute(
            QStringLiteral("insert into pacient (id, fio, beth, sex, chek) values (%1, %2, '%3', %4, 0)")
                .arg(id)
                .arg(sql::text(name), birth)
                .arg(sex));
    }

    // A stored test whose readings are all `reading` (row r, point p gets reading + r when spread).
    void addTest(int patient, const QString& when, const QString& fileName, int reading, bool spread = false)
    {
        QStringList columns;
        QStringList values;
        static const char* points[] = {"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"};
        for (int row = 1; row <= 5; ++row)
            for (int p = 0; p < 14; ++p) {
                // Names are point plus row, from I1 to ZA5, which gives 70 columns. With spread
                // and reading 10, I3 gets 310 and ZA5 gets 10+500+13 = 523.
                columns << QStringLiteral("%1%2").arg(QLatin1String(points[p])).arg(row);
                values << QString::number(spread ? reading + row * 100 + p : reading);
            }
        data.local().execute(
            QStringLiteral("insert into dan (id_pos, id_pac, data_pr, file_name, %1) values (7, %2, '%3', %4, %5)")
                .arg(columns.join(','))
                .arg(patient)
                .arg(when, sql::text(fileName), values.join(',')));
    }

    void openRegister() { reg->patients().open(); }

    void setRunMarker(int value) { ini::writeInteger(data.path("base/tavrix.ini"), "Options", "pr_sb", value); }

    MeasurementTable::Grid stored(const QString& table) { return MeasurementTable(data.local(), table).read(); }

    void fill(const QString& table, double value)
    {
        // There is no where clause, so every row of the table gets all fourteen l-columns set to
        // value.
        data.local().execute(QStringLiteral("update %1 set li=%2,la=%2,le=%2,ll=%2,ld=%2,lh=%2,lj=%2,lb=%2,lf=%2,lc=%2,"
                                            "lk=%2,lg=%2,lupr=%2,lza=%2")
                                 .arg(table, sql::number(value)));
    }

    template <typename W>
    W* find(const char* name)
    {
        // findChild searches recursively, so it reaches widgets inside any wizard page. On a miss
        // it records a non-fatal failure and returns nullptr.
        W* widget = pages.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Members are destroyed in reverse order, so wizard goes before pages and reg, and data goes
    // before dialogs and folder.
    TestApplication app;
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data;
    std::unique_ptr<PatientRegister> reg;
    QStackedWidget pages;
    std::unique_ptr<TestingWizard> wizard;
    bool patientListShown = false;
};
