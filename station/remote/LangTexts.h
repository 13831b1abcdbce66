#pragma once

#include "common/IniDocument.h"
#include "station/data/DataModule.h"

// The interface texts of the operator's language, read once when a window is created.
class LangTexts {
public:
    explicit LangTexts(const DataModule& data)
        : m_ini(IniDocument::load(data.path(QStringLiteral("base/lang.ini")))), m_lang(data.lang)
    {
    }
    QString get(const QString& key, const QString& def) const { return m_ini.readString(m_lang, key, def); }

private:
    IniDocument m_ini;
    QString m_lang;
};
