#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Hands a folder, web address or mail link to the desktop's default handler. Tests replace
// the opener to see what would have been opened.
namespace desktop {
using Opener = std::function<bool(const QUrl&)>;
bool open(const QUrl& url);
// Replaces the opener; an empty function restores the desktop's own.
void setOpener(Opener opener);
// Where a file the operator saves starts out: the documents folder, or the home folder on a
// system that has none (never the station's own folder).
QString documentsFolder();
} // namespace desktop
