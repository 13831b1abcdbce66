/*
 * Keeps at most one Qt translator installed, held in function statics, and swaps it when the
 * language code changes.
 */
#include "common/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace qt_translations {

bool follow(const QString& lang)
{
    static std::unique_ptr<QTranslator> installed;
    static QString installedLang;
    const QString wanted = lang.trimmed().toLower();
    // Codes are compared trimmed and lowercased, so "RU" and "ru " count as the same installed
    // language.
    if (installed && wanted == installedLang)
        return true;
    // The old translator is removed before the new one loads, so a failed load leaves Qt's English
    // texts rather than the previous language.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    // "qt_<lang>" gathers the translations of every Qt module the system has for that language.
    installedLang.clear();
    if (!translator->load(QLocale(wanted), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    installedLang = wanted;
    return true;
}

} // namespace qt_translations
