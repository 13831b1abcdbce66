#include "common/ApplicationSetup.h"

#include "common/MediaBackend.h"

#include <QDir>
#include <QLibraryInfo>

namespace {

// The folders Qt loads its plugins from: its own and those of QT_PLUGIN_PATH. Read without
// asking the application, which does not exist yet.
QStringList pluginFolders()
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    const QString extra = qEnvironmentVariable("QT_PLUGIN_PATH");
    folders += extra.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    return folders;
}

} // namespace

namespace application_setup {

void prepare() { media_backend::choose(pluginFolders()); }

} // namespace application_setup
