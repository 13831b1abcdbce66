/*
 * Wraps the section of base/lang.ini named by a language code for key lookups. fileFound is
 * recorded separately because a missing file loads as an empty document, which on its own would
 * only make every key read its default.
 */
#include "common/LanguageTexts.h"

#include <QDir>
#include <QFileInfo>

QString LanguageTexts::path(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("base/lang.ini"));
}

LanguageTexts LanguageTexts::load(const QString& programFolder, const QString& lang)
{
    return fromFile(path(programFolder), lang);
}

LanguageTexts LanguageTexts::fromFile(const QString& path, const QString& lang)
{
    LanguageTexts texts;
    texts.m_fileFound = QFileInfo::exists(path);
    texts.m_doc = IniDocument::load(path);
    texts.m_lang = lang;
    return texts;
}

QString LanguageTexts::text(const QString& key, const QString& whenMissing) const
{
    return m_doc.readString(m_lang, key, whenMissing);
}

int LanguageTexts::number(const QString& key, int whenMissing) const
{
    return m_doc.readInteger(m_lang, key, whenMissing);
}
