/*
 * Reads one language section's D texts into slots numbered from 1.
 */
#include "station/engine/EngineTexts.h"

#include "common/LanguageTexts.h"

#include <algorithm>

EngineTexts EngineTexts::load(const QString& langIniPath, const QString& section)
{
    const LanguageTexts file = LanguageTexts::fromFile(langIniPath, section);
    EngineTexts texts;
    // A D_N of 150 reads 100 slots; zero or a negative value reads none and leaves every slot
    // empty.
    const int count = std::min(file.number(QStringLiteral("D_N"), kSlots), int(kSlots));
    for (int i = 1; i <= count; ++i)
        texts.m_texts[i] = file.text(QStringLiteral("D%1").arg(i), LanguageTexts::kMessageMissing);
    return texts;
}
