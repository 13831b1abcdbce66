#pragma once

#include "CentralServer.h"
#include "FixedClock.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/IniDocument.h"
#include "station/data/DataModule.h"
#include "station/engine/DiagnosisEngine.h"

#include <QString>
#include <array>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A program folder, its local database and a fresh central database with a small knowledge
// base: the company, the fourteen organ systems and a few groups. Engine texts read "D1",
// "D2" ... so that expected results spell out which text goes where. Today is 20.06.2025.
class EngineWorld {
public:
    static inline const QDate kToday{2025, 6, 20};

    EngineWorld();
    ~EngineWorld();

    DataModule& data() { return m_data; }
    CentralDatabase& kb() { return *m_central; }
    TestFolder& folder() { return m_folder; }

    // Readings: all flat, then single ones changed by point code and row.
    void flat(double value);
    void set(const QString& point, int row, double value);
    // Writes the readings into izmer (and the raw table in USB mode).
    void storeReadings(const QString& table = QStringLiteral("izmer"));

    // An input for a patient of the given age in completed years (born 15 January).
    EngineInput input(int age, int sex = 1) const;

    // A rule whose only clause is "reading id among the top `top` of its point", kol 1.
    void addTopRule(int id, int group, const QString& name, int reading, int top = 1, const QString& extra = QString());
    void addGroup(int id, const QString& name, int pr1 = 0);

    // Fills the input table and runs the diagnosis; returns the saved results file.
    IniDocument run(const EngineInput& in);
    // What the last run left besides its tables and the results file.
    const EngineOutcome& outcome() const { return m_outcome; }
    // Opens the central connection and runs the opening, profile and indicator stages, for
    // tests that drive a later stage on prepared tables; what those stages found is kept.
    std::unique_ptr<DiagnosisEngine> prepared(const EngineInput& in);
    struct Findings {
        double sred = 0;
        double onko = 0;
    };
    const Findings& found() const { return m_found; }

    double local(const QString& sql);

private:
    TestFolder m_folder;
    RecordingDialogs m_dialogs;
    DataModule m_data;
    std::unique_ptr<CentralDatabase> m_central;
    FixedClock m_clock;
    Findings m_found;
    EngineOutcome m_outcome;
    std::array<double, 70> m_readings{};
};
