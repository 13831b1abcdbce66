#pragma once

#include <QString>
#include <QStringList>

// The engine's texts by what they say; each value is its key's number ("D35" is ProtectionStage).
// Texts of one kind are numbered in a row, so a kind's first text plus a step reaches the others.
enum class EngineText {
    EarlyPhasesPrevail = 1,
    LatePhasesPrevail = 2,
    PeakInPhaseTwo = 3,
    PeakInPhaseThree = 4,
    PeakInPhaseFour = 5,
    PeakInPhaseFive = 6,
    SlightImbalance = 7,
    ModerateImbalance = 8,
    MarkedImbalance = 9,
    StrongImbalance = 10,
    LoadNormal = 11,
    FunctionalLoad = 12,
    LoadUnder17 = 13,
    MarkedLoad = 14,
    SegmentNormal = 15,
    ModerateLoad = 16,
    HighLoad = 17,
    NoChange = 18,
    Unremarkable = 19,
    ReducedFunction = 20,
    NormalFunction = 21,
    IncreasedFunction = 22,
    Deviation = 23,
    PointJ = 24,
    Millimolar = 25,
    AllergyTendency = 26,
    FoodAllergy = 27,
    ContactAllergy = 28,
    RespiratoryAllergy = 29,
    DrugAllergy = 30,
    SeasonalAllergy = 31,
    YearOne = 32,
    YearsFew = 33,
    YearsMany = 34,
    ProtectionStage = 35,
    OfSeven = 36,
    Processes = 37,
    Group = 38,
    OfRecovery = 39,
    EmotionalBackground = 40,
    Excitement = 41,
    Depression = 42,
    ConstitutionOfPhaseOne = 43,
    ConstitutionOfPhaseTwo = 44,
    ConstitutionOfPhaseThree = 45,
    ConstitutionOfPhaseFour = 46,
    ConstitutionOfPhaseFive = 47,
    RecommendationForPoint = 48,
};

// The engine's texts D1..D100 of one language, read from base/lang.ini.
class EngineTexts {
public:
    static constexpr int kSlots = 100;

    EngineTexts() : m_texts(kSlots + 1) {}
    // D_N (default 100) says how many texts to read; only the first 100 are held, so a larger
    // D_N reads D1..D100 and nothing beyond. Missing keys read as "Error IniFile".
    static EngineTexts load(const QString& langIniPath, const QString& section);

    // Text Dn; empty for a slot that was not read.
    QString d(int n) const { return n >= 1 && n <= kSlots ? m_texts[n] : QString(); }
    // The text `step` places after `first`.
    QString d(EngineText first, int step = 0) const { return d(int(first) + step); }

private:
    QStringList m_texts;
};
