#include "station/shell/BackupOnDemand.h"

#include "common/DbError.h"
#include "common/LanguageTexts.h"
#include "station/data/DataModule.h"

namespace backup_on_demand {

namespace {
QString text(DataModule& data, const char* key)
{
    return LanguageTexts::load(data.session().folder(), data.lang)
        .text(QString::fromLatin1(key), LanguageTexts::kCaptionMissing);
}
} // namespace

Outcome make(DataModule& data, const station_backup::Progress& progress)
{
    const station_backup::Settings settings = station_backup::Settings::read(data.session().folder());
    try {
        Outcome outcome{station_backup::make(data, settings.folder, progress), QString()};
        station_backup::rotate(settings);
        return outcome;
    } catch (const station_backup::BackupError& e) {
        return {QString(), e.message()};
    } catch (const db::Error& e) {
        return {QString(), e.message()};
    }
}

void report(DataModule& data, const Outcome& outcome)
{
    if (outcome.file.isEmpty())
        data.dialogs().error(outcome.error);
    else
        data.dialogs().information(text(data, "bk2") + QLatin1Char('\n') + outcome.file);
}

QString entryText(DataModule& data) { return text(data, "bk1"); }

} // namespace backup_on_demand
