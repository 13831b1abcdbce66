/*
 * Finds a language's HTML guide in the program folder's help directory, falling back to the
 * Russian guide, and lists the image sources a guide page refers to.
 */
#include "station/shell/UserGuide.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace user_guide {

QString pathFor(const QString& programFolder, const QString& lang)
{
    return QDir(QDir(programFolder).filePath(kFolder)).filePath(QStringLiteral("guide_%1.html").arg(lang));
}

QString file(const QString& programFolder, const QString& lang)
{
    // The requested code is tried first, trimmed and lowercased, then "ru"; a code that comes out
    // empty is skipped.
    for (const QString& code : {lang.trimmed().toLower(), QStringLiteral("ru")}) {
        const QString path = pathFor(programFolder, code);
        if (!code.isEmpty() && QFile::exists(path))
            return path;
    }
    return QString();
}

QStringList pictures(const QString& guideFile)
{
    QFile page(guideFile);
    // A guide that is missing or can't be opened gives an empty list, not an error.
    if (!page.open(QIODevice::ReadOnly))
        return {};
    // Only double-quoted src attributes are matched; the pattern is compiled once and shared by
    // every call.
    static const QRegularExpression source(QStringLiteral(R"re(<img\s[^>]*src="([^"]+)")re"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QRegularExpressionMatch& match : source.globalMatch(QString::fromUtf8(page.readAll())))
        found << match.captured(1);
    return found;
}

} // namespace user_guide
