/*
 * Reads interface texts for one language through LanguageTexts. LoginTexts fills each caption from
 * its key through a table of member pointers. MainTexts keeps the loaded file for later lookups by
 * name. It copies the numbered messages into a fixed array and the F captions into a hash keyed by
 * number. storeMessages then hands the messages on to a Session.
 */
#include "station/session/InterfaceTexts.h"

#include "common/LanguageTexts.h"
#include "station/data/Session.h"

#include <algorithm>

LoginTexts LoginTexts::load(const QString& programFolder, const QString& lang)
{
    const LanguageTexts texts = LanguageTexts::load(programFolder, lang);
    LoginTexts t;
    // Member-pointer pairs let one loop fill every field; a missing key gives kLoginMissing.
    const std::pair<QString LoginTexts::*, const char*> keys[] = {
        {&LoginTexts::windowTitle, "P1"},  {&LoginTexts::passwordLabel, "P2"},   {&LoginTexts::loginLabel, "P3"},
        {&LoginTexts::title, "P4"},        {&LoginTexts::subtitle, "P5"},        {&LoginTexts::okButton, "P6"},
        {&LoginTexts::cancelButton, "P7"}, {&LoginTexts::prompt, "P8"},          {&LoginTexts::usbProbe, "P9"},
        {&LoginTexts::checkingSite, "v1"}, {&LoginTexts::connecting, "v2"},      {&LoginTexts::checkingPassword, "v3"},
        {&LoginTexts::wrongLogin, "v4"},   {&LoginTexts::siteUnreachable, "v5"},
    };
    for (const auto& [member, key] : keys)
        t.*member = texts.text(QLatin1String(key), LanguageTexts::kLoginMissing);
    return t;
}

const QList<int>& MainTexts::fKeys()
{
    static const QList<int> keys = [] {
        // The ranges are inclusive: {1, 16} yields 1 to 16, and the next key is 27.
        const std::pair<int, int> ranges[] = {{1, 16}, {27, 43}, {47, 64}, {66, 131}, {135, 143}, {145, 155}};
        QList<int> list;
        for (const auto& [from, to] : ranges)
            for (int k = from; k <= to; ++k)
                list << k;
        return list;
    }();
    return keys;
}

MainTexts MainTexts::load(const QString& programFolder, const QString& lang)
{
    MainTexts t;
    t.m_file = LanguageTexts::load(programFolder, lang);
    const LanguageTexts& texts = t.m_file;
    // U_N defaults to 100 and is capped at 100, so the 101-slot array (slot 0 unused) is never
    // exceeded; a count of zero or less reads none.
    const int count = std::min(texts.number(QStringLiteral("U_N"), 100), 100);
    for (int i = 1; i <= count; ++i)
        t.m_u[size_t(i)] = texts.text(QStringLiteral("U%1").arg(i), LanguageTexts::kMessageMissing);
    for (int key : fKeys()) {
        // The optional-page captions of the run page stay blank rather than show an error.
        const bool optionalPage = key >= 147 && key <= 150;
        t.m_f.insert(
            key, texts.text(QStringLiteral("F%1").arg(key), optionalPage ? QString() : LanguageTexts::kCaptionMissing));
    }
    return t;
}

void MainTexts::storeMessages(Session& session) const
{
    // All 100 slots are stored, including the empty ones past U_N.
    for (int i = 1; i <= 100; ++i)
        session.setU(i, m_u[size_t(i)]);
}
