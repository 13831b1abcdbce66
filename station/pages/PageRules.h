#pragma once

#include "common/DbConnection.h"
#include "common/IniDocument.h"

#include <QString>

// The choices of the pages that depend on results-file values alone.
namespace pagerules {
// Ids of the cent_region entries: spine sections at the maximum, then the parasite entry.
QString centreIds(const IniDocument& results);
// Ids of the delt_treyd entries: disease groups at the maximum.
QString deltaIds(const IniDocument& results);
// The language key of a comparison text of slex for a layout row (val = point code,
// nval = prefix + number), overrides for removed organs included. Throws PageError when nval
// has no number after its prefix.
QString comparisonKey(const IniDocument& earlier, const IniDocument& current, const QString& point,
                      const QString& nval);
// The smallest difference of a point's five readings from the mean, capped at 25.
double smallestDeviation(const IniDocument& results, const QString& point);
// The product list of naznach: diagnoses above a third of the average weight with their
// stage ("1-", "2-" or "3-" + the stage text) in column etap; none when temp_d is empty.
db::Result productList(db::Connection& local, const QString& stageText);
// The birthday key MMDD of a dd.mm.yyyy date.
QString birthdayKey(const QString& date);
} // namespace pagerules
