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
    for (const QString& file :
         QDir(data.path(QStringLiteral("arh"))).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name))
        if (!named.contains(file))
            found << file;
    return found;
}

QString notice(const QStringList& archives)
{
    if (archives.isEmpty())
        return QString();
    const int shown = 5;
    QString text = QStringLiteral("The station stopped without closing. %1 test archive(s) in arh/ belong to no test "
                                  "of the history (a test cut off before it was stored):")
                       .arg(archives.size());
    for (const QString& file : archives.mid(0, shown))
        text += QStringLiteral("\n  ") + file;
    if (archives.size() > shown)
        text += QStringLiteral("\n  ...");
    return text + QStringLiteral("\nThey are kept. List them with: zentor-cli archives unreferenced");
}

} // namespace unreferenced_archives
