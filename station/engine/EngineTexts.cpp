#include "station/engine/EngineTexts.h"

#include "common/IniDocument.h"

#include <algorithm>

EngineTexts EngineTexts::load(const QString& langIniPath, const QString& section)
{
    const IniDocument ini = IniDocument::load(langIniPath);
    EngineTexts texts;
    const int count = std::min(ini.readInteger(section, QStringLiteral("D_N"), kSlots), int(kSlots));
    for (int i = 1; i <= count; ++i)
        texts.m_texts[i] = ini.readString(section, QStringLiteral("D%1").arg(i), QStringLiteral("Error IniFile"));
    return texts;
}
