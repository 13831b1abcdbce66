/*
 * Finds zip archives in arh/ that no row of the local table dan names, by comparing the folder's
 * entries with the distinct file_name values. It then turns that list into a short operator
 * notice.
 */
#include "station/data/UnreferencedArchives.h"

#include "station/data/DataModule.h"

#include <QDir>
#include <QSet>

namespace unreferenced_archives {

QStringList list(DataModule& data)
{
    QSet<QString> named;
    db::Result rows =
        data.local().query(QStringLiteral("select distinct file_name from dan where file_name is not null"));
    while (rows.next())
        named.insert(rows.text(QStringLiteral("file_name")));
    QStringList found;
    // Names must match file_name exactly as stored, case included; entries come sorted by name.
    for (const QString& file :
         QDir(data.path(QStringLiteral("arh"))).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name))
        if (!named.contains(file))
            found << file;
    return found;
}

QString notice(const QString& text, const QStringList& archives)
{
    if (archives.isEmpty())
        return QString();
    const int shown = 5;
    // With 7 archives, %1 takes 7, then the first five names follow, then a line of three dots.
    QString notice = text.arg(archives.size());
    for (const QString& file : archives.mid(0, shown))
        notice += QStringLiteral("\n  ") + file;
    if (archives.size() > shown)
        notice += QStringLiteral("\n  ...");
    return notice;
}

} // namespace unreferenced_archives
