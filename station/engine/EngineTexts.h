#pragma once

#include <QString>
#include <QStringList>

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

private:
    QStringList m_texts;
};
