#include "station/session/InterfaceTexts.h"

#include "common/IniDocument.h"
#include "station/data/Session.h"

#include <QDir>
#include <algorithm>

QString texts::langFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("base/lang.ini"));
}

LoginTexts LoginTexts::load(const QString& programFolder, const QString& lang)
{
    const IniDocument doc = IniDocument::load(texts::langFile(programFolder));
    LoginTexts t;
    for (int i = 1; i <= 5; ++i)
        t.v[size_t(i)] = doc.readString(lang, QStringLiteral("v%1").arg(i), texts::kLoginMissing);
    for (int i = 1; i <= 9; ++i)
        t.p[size_t(i)] = doc.readString(lang, QStringLiteral("P%1").arg(i), texts::kLoginMissing);
    return t;
}

const QList<int>& MainTexts::fKeys()
{
    static const QList<int> keys = [] {
        const std::pair<int, int> ranges[] = {{1, 16},    {27, 43},   {47, 64},  {66, 131},
                                              {135, 143}, {145, 155}};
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
    const IniDocument doc = IniDocument::load(texts::langFile(programFolder));
    MainTexts t;
    const int count = std::min(doc.readInteger(lang, QStringLiteral("U_N"), 100), 100);
    for (int i = 1; i <= count; ++i)
        t.m_u[size_t(i)] = doc.readString(lang, QStringLiteral("U%1").arg(i), texts::kMessageMissing);
    for (int key : fKeys()) {
        // The optional-page captions of the run page stay blank rather than show an error.
        const bool optionalPage = key >= 147 && key <= 150;
        t.m_f.insert(key, doc.readString(lang, QStringLiteral("F%1").arg(key),
                                         optionalPage ? QString() : texts::kCaptionMissing));
    }
    return t;
}

void MainTexts::storeMessages(Session& session) const
{
    for (int i = 1; i <= 100; ++i)
        session.setU(i, m_u[size_t(i)]);
}
