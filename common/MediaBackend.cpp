/*
 * Keeps the process-wide outcome of choose in globals. choose scans the folders in order and stops
 * at the first one holding the ffmpeg plugin; only then does it set QT_MEDIA_BACKEND and clear the
 * reason, and otherwise the reason names every folder searched. available and unavailableReason
 * just read those globals: before choose runs, available is false and the reason says none was
 * chosen.
 */
#include "common/MediaBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <atomic>

namespace {

Q_LOGGING_CATEGORY(lcMedia, "zentor.media")

const char kBackend[] = "ffmpeg";
const QString kPlugin = QStringLiteral("multimedia/libffmpegmediaplugin.so");

bool g_available = false;
QString g_reason = QStringLiteral("no media backend was chosen");
std::atomic<bool> g_failureLogged{false};

} // namespace

namespace media_backend {

bool choose(const QStringList& pluginFolders)
{
    g_available = false;
    for (const QString& folder : pluginFolders) {
        if (QFileInfo(QDir(folder).filePath(kPlugin)).isFile()) {
            g_available = true;
            break;
        }
    }
    if (g_available) {
        qputenv("QT_MEDIA_BACKEND", kBackend);
        g_reason.clear();
    } else {
        g_reason = QStringLiteral("the media backend \"%1\" was not found in %2")
                       .arg(QLatin1String(kBackend), pluginFolders.join(QStringLiteral(", ")));
    }
    return g_available;
}

bool available() { return g_available; }

QString unavailableReason() { return g_reason; }

void logFailureOnce(const QString& failure)
{
    // exchange returns false to exactly one caller, on any thread, so only the first failure is
    // logged.
    if (!g_failureLogged.exchange(true))
        qCWarning(lcMedia).noquote() << "Voice prompts are silent:" << failure;
}

} // namespace media_backend
