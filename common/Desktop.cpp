/*
 * Sends desktop opens through a replaceable function and falls back to QDesktopServices when none
 * is set; it also picks the start folder for saves.
 */
#include "common/Desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
    // An empty std::function tests false, so after setOpener({}) the desktop's own handler is used
    // again.
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(Opener replacement) { opener() = std::move(replacement); }

} // namespace desktop

QString desktop::documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location is used only when it is non-empty and is an existing folder;
    // otherwise the home folder is used.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
