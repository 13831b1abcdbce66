/*
 * Takes over a waiting updater by copying it to a staged file, making that executable and renaming
 * it over the current updater.
 */
#include "station/session/UpdaterReplacement.h"

#include <QDir>
#include <QFile>

#include <cstdio>

bool replacePendingUpdater(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString pending = folder.filePath(QStringLiteral("tavrix.new"));
    const QString updater = folder.filePath(QStringLiteral("tavrix"));
    const QString staged = folder.filePath(QStringLiteral("tavrix.staged"));
    if (!QFile::exists(pending))
        return false;
    // A staged file left by an earlier failed try is removed first, because QFile::copy does not
    // overwrite an existing file.
    QFile::remove(staged);
    if (!QFile::copy(pending, staged))
        return false;
    QFile copy(staged);
    const bool ready = copy.setPermissions(QFile(pending).permissions() | QFile::ExeOwner | QFile::ExeGroup
                                           | QFile::ExeOther | QFile::ReadOwner | QFile::WriteOwner);
    // The rename replaces the updater in one step. If the permissions or the rename fail, only the
    // staged copy is removed and the pending file waits for the next start.
    if (!ready || std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(updater).constData()) != 0) {
        QFile::remove(staged);
        return false;
    }
    // The pending file goes only after the rename succeeded.
    QFile::remove(pending);
    return true;
}
