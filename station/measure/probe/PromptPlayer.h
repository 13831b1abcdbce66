#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

// The hidden media player MPlay: plays one voice prompt file at a time on the default audio
// output. A file that cannot be opened is the device error, raised at once so that the caller
// can skip the rest of its work; a failure found later while decoding is reported by `failed`.
class PromptPlayer : public QObject {
    Q_OBJECT

public:
    explicit PromptPlayer(QObject* parent = nullptr);

    // Throws std::runtime_error with the device error when the file cannot be opened.
    void play(const QString& file);

signals:
    void started(const QString& file);
    void failed(const QString& error);

private:
    QMediaPlayer m_player;
    QAudioOutput m_output;
};
