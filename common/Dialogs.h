#pragma once

#include <QString>
#include <QStringList>
#include <deque>

// Message boxes and questions as the logic asks for them. Windows pass an implementation that
// shows real boxes; tests and the command-line tool record them and answer from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    // A database or system error that no operation catches: the platform's error box.
    virtual void error(const QString& text) = 0;
    // A yes/no question; true for yes.
    virtual bool question(const QString& text) = 0;
};

// Records every box; questions are answered from a queue (yes when it is empty).
class RecordingDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "information", "warning", "error" or "question"
        QString text;
    };

    void information(const QString& text) override { m_shown.push_back({QStringLiteral("information"), text}); }
    void warning(const QString& text) override { m_shown.push_back({QStringLiteral("warning"), text}); }
    void error(const QString& text) override { m_shown.push_back({QStringLiteral("error"), text}); }
    bool question(const QString& text) override
    {
        m_shown.push_back({QStringLiteral("question"), text});
        if (m_answers.empty())
            return true;
        const bool answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    void answerNext(bool yes) { m_answers.push_back(yes); }
    const std::deque<Shown>& shown() const { return m_shown; }
    QStringList texts() const
    {
        QStringList list;
        for (const Shown& s : m_shown)
            list << s.text;
        return list;
    }
    void clear() { m_shown.clear(); }

private:
    std::deque<Shown> m_shown;
    std::deque<bool> m_answers;
};
