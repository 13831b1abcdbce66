/*
 * Reads the station settings and the updater's language texts, then combines them into the
 * window's captions. UpdaterSettings::read decides install mode from whether the station settings
 * exist. UpdaterTexts::load fills a fixed table of status texts in the language found there.
 * WindowCaptions::make starts from built-in defaults and replaces them with what the settings and
 * the language file supply.
 */
#include "updater/UpdaterTexts.h"

#include "common/StationSettings.h"

UpdaterSettings UpdaterSettings::read(const QString& programFolder)
{
    UpdaterSettings s;
    const StationSettings settings(programFolder);
    // Without a settings file the station counts as not installed: the version gets the install
    // marker, while lang and the operator number stay empty.
    if (!settings.exists()) {
        s.installMode = true;
        s.version = QStringLiteral("instal");
        return s;
    }
    s.version = settings.release();
    s.lang = settings.lang();
    s.operatorNumber = settings.operatorNumber();
    return s;
}

UpdaterTexts UpdaterTexts::load(const QString& programFolder, const QString& lang)
{
    UpdaterTexts t;
    // The table is filled with 20 empty strings first, so status() returns an empty text for every
    // number 1..20 when the file or upd_n is missing.
    for (int i = 0; i < kStatusCount; ++i)
        t.m_status << QString();
    t.m_texts = LanguageTexts::load(programFolder, lang);
    // A missing upd_n reads as 0 here, so a file without it leaves every status text empty.
    if (!t.m_texts.fileFound() || t.m_texts.number(QStringLiteral("upd_n"), 0) == 0)
        return t;
    // The table holds 20 texts; a larger count must not read past it.
    const int count = qBound(0, t.m_texts.number(QStringLiteral("upd_n"), kStatusCount), kStatusCount);
    for (int i = 1; i <= count; ++i)
        t.m_status[i - 1] = t.m_texts.text(QStringLiteral("upd") + QString::number(i), LanguageTexts::kLoginMissing);
    return t;
}

QString UpdaterTexts::status(int number) const
{
    return number >= 1 && number <= m_status.size() ? m_status[number - 1] : QString();
}

bool UpdaterTexts::hasCaption(int number) const { return m_texts.has(QStringLiteral("up") + QString::number(number)); }

QString UpdaterTexts::caption(int number, const QString& def) const
{
    return m_texts.text(QStringLiteral("up") + QString::number(number), def);
}

QString UpdaterTexts::refusal(int number) const
{
    return m_texts.text(QStringLiteral("ups") + QString::number(number), LanguageTexts::kLoginMissing);
}

WindowCaptions WindowCaptions::make(const UpdaterSettings& settings, const UpdaterTexts& texts)
{
    WindowCaptions c;
    if (settings.installMode) {
        c.versionVisible = false;
        c.updateHeading = QStringLiteral("Установка программы (Install)");
        c.updateButton = QStringLiteral("Установить (Install)");
    } else {
        c.version = settings.version;
        c.operatorNumber = settings.operatorNumber;
    }
    // Without the language file, the captions keep their defaults plus the install or version
    // values set above.
    if (!texts.fileFound())
        return c;
    c.title = texts.caption(1, QStringLiteral("Проверка обновлений"));
    c.subtitle = texts.caption(2, QStringLiteral("Энергоинформационное тестирование"));
    c.productName = texts.caption(3, QStringLiteral("ТАВРИКС"));
    c.disclaimer = texts.caption(5, QStringLiteral("(не медицинский вид тестирования)"));
    c.versionLabel = texts.caption(6, QStringLiteral("Текущая версия:"));
    c.operatorNumberLabel = texts.caption(9, QStringLiteral("Ваш номер:"));
    // In install mode the language is still unknown, so only a text the file really holds may
    // replace the install captions; the built-in defaults would hide them for good.
    if (!settings.installMode || texts.hasCaption(4))
        c.updateHeading = texts.caption(4, QStringLiteral("Обновление программы"));
    if (!settings.installMode || texts.hasCaption(7))
        c.updateButton = texts.caption(7, QStringLiteral("Обновить (Update)"));
    return c;
}
