#include "common/Desktop.h"

#include <QDesktopServices>

namespace desktop {

namespace {
Opener& opener()
{
    static Opener current;
    return current;
}
} // namespace

bool open(const QUrl& url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(Opener replacement) { opener() = std::move(replacement); }

} // namespace desktop
