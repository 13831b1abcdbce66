#pragma once

#include <QUrl>
#include <functional>

// Hands a folder, web address or mail link to the desktop's default handler. Tests replace
// the opener to see what would have been opened.
namespace desktop {
using Opener = std::function<bool(const QUrl&)>;
bool open(const QUrl& url);
// Replaces the opener; an empty function restores the desktop's own.
void setOpener(Opener opener);
} // namespace desktop
