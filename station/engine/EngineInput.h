#pragma once

#include <QDate>
#include <QString>
#include <array>

// The patient row the engine works on: the register's current row.
struct PatientRow {
    int id = 0;
    QString fio;
    QDate beth;
    int sex = 1; // 1 male, 0 female
};

// Everything the engine takes from the wizard and the run page, as plain values.
struct EngineInput {
    // Removed-organ flags 1/0: gall bladder, uterus, both ovaries, prostate.
    std::array<int, 4> organs{0, 0, 0, 0};
    QString complaint;
    PatientRow patient;
    int companyId = 0;
    // The chosen item of the company list; the history keeps its first 50 characters.
    QString companyItemText;
    QString lang = QStringLiteral("ru");
    int usb = 0;
    bool recommendations = false;

    // A removed-organ chooser's item as a flag: only item 1 ("removed") counts.
    static int organFlag(int chooserItem) { return chooserItem == 1 ? 1 : 0; }
};

// Values a run leaves behind besides its tables and the results file.
struct EngineOutcome {
    int age = 0;
    int stZashl = 0;
    double pzFrac = 0.01;
    double bioAge = 0;
    double maxVall4 = 0;
    QString activatedLayout;
};
