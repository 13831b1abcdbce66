#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

// The hidden media player MPlay: plays one voice prompt file at a time on the default audio
// output. A file that cannot be opened is the device error, raised at once so that the caller
// can skip the rest of its work; a failure found later while decoding is reported by `failed`.
// On a machine without a usable media backend the prompts are silent: the player is never
// made (making one would end the process) and the first such prompt is logged.
class PromptPlayer : public QObject {
    Q_OBJECT

public:
    explicit PromptPlayer(QObject* parent = nullptr);
    ~PromptPlayer() override;

    // Throws std::runtime_error with the device error when the file cannot be opened.
    void play(const QString& file);

signals:
    void started(const QString& file);
    void failed(const QString& error);

private:
    // Made at the first prompt, so that a station that never plays one never loads the backend.
    QMediaPlayer& player();

    // The output outlives the player that plays into it.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};
