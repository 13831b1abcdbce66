#pragma once

#include <QString>
#include <QStringList>

// The media backend that plays the voice prompts. Qt Multimedia's ffmpeg backend is the only
// one that works here: Debian's default GStreamer backend cannot decode MP3 and crashes on
// construction when its plugins are missing, and with no backend at all Qt ends the process as
// soon as a player is made. So the backend is chosen once, before the application object
// exists, and a player is made only when the backend was found; otherwise prompts are silent.
namespace media_backend {

// Looks for the ffmpeg backend's plugin under the given plugin folders and makes it Qt's
// choice for the process. Returns whether it was found.
bool choose(const QStringList& pluginFolders);
bool available();
// Why prompts are silent, when they are.
QString unavailableReason();
// Logs the first failure to play of the process; later ones are not repeated.
void logFailureOnce(const QString& failure);

} // namespace media_backend
