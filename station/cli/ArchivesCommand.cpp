/*
 * Prints each archive name that unreferenced_archives::list returns for the station's local
 * database, one per line with an arh/ prefix, and exits 0.
 */
#include "station/cli/ArchivesCommand.h"

#include "station/cli/CliCall.h"
#include "station/data/DataModule.h"
#include "station/data/UnreferencedArchives.h"

int runArchivesUnreferencedCommand(CliCall& call)
{
    DataModule& data = call.station();
    data.openLocal();
    for (const QString& file : unreferenced_archives::list(data))
        call.out() << "arh/" << file << "\n";
    return 0;
}
