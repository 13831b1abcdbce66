#pragma once

#include "common/LanguageTexts.h"

#include <QString>

// The captions and messages of the report (keys "rpt..." of base/lang.ini) in one language,
// and the title of each page by its file name.
class ReportTexts {
public:
    static ReportTexts load(const QString& programFolder, const QString& lang);

    // The text of key "rpt" + suffix ("rpt3", "rpt_lex1").
    QString text(const QString& suffix) const;
    // A message with its %1 filled in.
    QString message(const QString& suffix, const QString& argument) const { return text(suffix).arg(argument); }
    // The title of a page by its name ("lex1"); the name itself for a page the plan does not know.
    QString pageTitle(const QString& page) const;

private:
    explicit ReportTexts(LanguageTexts texts) : m_texts(std::move(texts)) {}
    LanguageTexts m_texts;
};
