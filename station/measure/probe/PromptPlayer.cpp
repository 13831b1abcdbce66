#include "station/measure/probe/PromptPlayer.h"

#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QUrl>
#include <stdexcept>

PromptPlayer::PromptPlayer(QObject* parent) : QObject(parent)
{
    // Without a sound device the backend's render thread crashes on a missing sink; the
    // prompts then play nowhere.
    if (!QMediaDevices::defaultAudioOutput().isNull())
        m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) { emit failed(text); });
}

void PromptPlayer::play(const QString& file)
{
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open the media file \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(file), probe.errorString())
                                     .toStdString());
    m_player.stop();
    m_player.setSource(QUrl::fromLocalFile(file));
    m_player.play();
    emit started(file);
}
