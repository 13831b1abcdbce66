/*
 * Plays prompt files through one media player that is made at the first prompt. play first checks
 * that the file opens, then skips silently when the media backend is unavailable. Otherwise it
 * stops any prompt still playing and starts the new one, announcing it by started; playback errors
 * arrive later as failed.
 */
#include "station/measure/probe/PromptPlayer.h"

#include "common/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <stdexcept>

PromptPlayer::PromptPlayer(QObject* parent) : QObject(parent) {}

PromptPlayer::~PromptPlayer() = default;

QMediaPlayer& PromptPlayer::player()
{
    if (!m_player) {
        m_player = std::make_unique<QMediaPlayer>();
        // Without a sound device the backend's render thread crashes on a missing sink; the
        // prompts then play nowhere.
        if (!QMediaDevices::defaultAudioOutput().isNull()) {
            m_output = std::make_unique<QAudioOutput>();
            m_player->setAudioOutput(m_output.get());
        }
        // Connected once, when the player is made, so each player error is emitted once.
        connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString& text) { emit failed(text); });
    }
    return *m_player;
}

void PromptPlayer::play(const QString& file)
{
    // The file is opened only as a test and is closed when probe leaves scope. The check runs
    // before the backend check, so a missing file throws even on a silent machine.
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open the media file \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(file), probe.errorString())
                                     .toStdString());
    if (!media_backend::available()) {
        media_backend::logFailureOnce(media_backend::unavailableReason());
        return;
    }
    QMediaPlayer& mp = player();
    // Stopping first cuts off a prompt that is still playing, so only one plays at a time.
    mp.stop();
    mp.setSource(QUrl::fromLocalFile(file));
    mp.play();
    emit started(file);
}
