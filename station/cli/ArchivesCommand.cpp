#include "station/cli/ArchivesCommand.h"

#include "station/cli/CommandArgs.h"
#include "station/data/DataModule.h"
#include "station/data/UnreferencedArchives.h"

int runArchivesCommand(DataModule& data, const QStringList& args, QTextStream& out)
{
    if (args.value(0) != QLatin1String("unreferenced"))
        throw CommandArgs::UsageError(QStringLiteral("archives needs 'unreferenced'"));
    const CommandArgs noOptions(args.mid(1), {}, {}); // any option is a usage error
    data.openLocal();
    for (const QString& file : unreferenced_archives::list(data))
        out << "arh/" << file << "\n";
    return 0;
}
