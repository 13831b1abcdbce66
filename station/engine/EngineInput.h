#pragma once

#include "station/data/Company.h"

#include <QDate>
#include <QString>
#include <array>

// The patient row the engine works on: the register's current row.
struct PatientRow {
    int id = 0;
    QString name;
    QDate birth;
    int sex = 1; // 1 male, 0 female
};

// Everything the engine takes from the wizard and the run page, as plain values.
struct EngineInput {
    // Removed-organ flags 1/0: gall bladder, uterus, both ovaries, prostate.
    std::array<int, 4> organs{0, 0, 0, 0};
    QString complaint;
    PatientRow patient;
    // The company the test runs for (the run sets it).
    Company company;
    QString lang = QStringLiteral("ru");
    int usb = 0;
    bool recommendations = false;

    // A removed-organ chooser's item as a flag: only item 1 ("removed") counts.
    static int organFlag(int chooserItem) { return chooserItem == 1 ? 1 : 0; }
};

// Values a run leaves behind besides its tables and the results file.
struct EngineOutcome {
    int age = 0;
    int protectionStage = 0;
    double pzFrac = 0.01;
    double bioAge = 0;
    double largestRuleWeight = 0;
    QString activatedLayout;
};
