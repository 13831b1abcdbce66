#include "station/shell/BackupOnDemand.h"

#include "common/LanguageTexts.h"
#include "station/data/DataModule.h"

namespace backup_on_demand {

void report(DataModule& data, const station_backup::Outcome& outcome)
{
    if (outcome.file.isEmpty()) {
        data.dialogs().error(outcome.error);
        return;
    }
    const QString written = LanguageTexts::load(data.session().folder(), data.lang)
                                .text(QStringLiteral("bk2"), LanguageTexts::kCaptionMissing);
    data.dialogs().information(written + QLatin1Char('\n') + outcome.file);
}

} // namespace backup_on_demand
