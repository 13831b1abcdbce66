/*
 * Wraps the language texts for the report, prefixing each key with "rpt".
 */
#include "station/report/ReportTexts.h"

ReportTexts ReportTexts::load(const QString& programFolder, const QString& lang)
{
    return ReportTexts(LanguageTexts::load(programFolder, lang));
}

QString ReportTexts::text(const QString& suffix) const
{
    return m_texts.text(QStringLiteral("rpt") + suffix, LanguageTexts::kCaptionMissing);
}

QString ReportTexts::pageTitle(const QString& page) const
{
    const QString key = QStringLiteral("rpt_") + page;
    // Checks the key first, so a page without a title shows its own name instead of the
    // missing-caption text.
    return m_texts.has(key) ? m_texts.text(key, page) : page;
}
