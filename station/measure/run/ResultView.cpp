/*
 * Keeps one process-wide shower, made on first use; show hands the folder to it when one is set,
 * and otherwise opens the folder, with a trailing slash, through the desktop.
 */
#include "station/measure/run/ResultView.h"

#include "common/Desktop.h"

#include <QUrl>

namespace result_view {

namespace {
Shower& shower()
{
    static Shower current;
    return current;
}
} // namespace

void show(const QString& folder)
{
    if (shower())
        shower()(folder);
    else
        desktop::open(QUrl::fromLocalFile(folder + QLatin1Char('/')));
}

void setShower(Shower replacement) { shower() = std::move(replacement); }

} // namespace result_view
