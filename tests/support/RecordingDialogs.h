/*
 * A Dialogs that shows nothing: every box is kept in the order shown for the test to inspect, and
 * questions take answers that the test queued beforehand.
 */
#pragma once

#include "common/Dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>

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
        // Answers are used first in, first out, one for each question.
        const bool answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    void answerNext(bool yes) { m_answers.push_back(yes); }
    const std::deque<Shown>& shown() const { return m_shown; }
    // The texts in the order shown, without their kinds.
    QStringList texts() const
    {
        QStringList list;
        for (const Shown& s : m_shown)
            list << s.text;
        return list;
    }
    // Clears the boxes only; queued answers stay for later questions.
    void clear() { m_shown.clear(); }

private:
    std::deque<Shown> m_shown;
    std::deque<bool> m_answers;
};
