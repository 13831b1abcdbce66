#pragma once

#include <QString>
#include <QStringList>

// The user guide of the program folder: help/guide_<lang>.html with its pictures beside it.
namespace user_guide {

inline const QString kFolder = QStringLiteral("help");

// Where the guide in that language lies, whether it is there or not.
QString pathFor(const QString& programFolder, const QString& lang);
// The guide in the interface language, or the Russian one when that language has none; empty
// when neither is there.
QString file(const QString& programFolder, const QString& lang);
// The pictures a guide's page shows (the src of its img elements), relative to its folder.
QStringList pictures(const QString& guideFile);

} // namespace user_guide
