#pragma once

#include "common/IniDocument.h"

#include <QString>

// One language's texts of base/lang.ini (the section named by the language code), read once:
// the one reader of the file for the station, the updater and the tool. What a missing key
// shows is the caller's; the families of texts share these.
class LanguageTexts {
public:
    static inline const QString kLoginMissing = QStringLiteral("Ошибка в ини файле языка"); // P, v, upd
    static inline const QString kMessageMissing = QStringLiteral("Error IniFile");          // U, MS, D
    static inline const QString kCaptionMissing = QStringLiteral("Error Ini File");         // F, M, CU

    static QString path(const QString& programFolder);
    static LanguageTexts load(const QString& programFolder, const QString& lang);
    static LanguageTexts fromFile(const QString& path, const QString& lang);

    bool fileFound() const { return m_fileFound; }
    bool has(const QString& key) const { return m_doc.hasKey(m_lang, key); }
    QString text(const QString& key, const QString& whenMissing) const;
    int number(const QString& key, int whenMissing) const;

private:
    IniDocument m_doc;
    QString m_lang;
    bool m_fileFound = false;
};
