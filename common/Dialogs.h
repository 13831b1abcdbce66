#pragma once

#include <QString>
#include <QStringList>

// Message boxes and questions as the logic asks for them. Windows pass an implementation that
// shows real boxes; tests record them and answer from a script.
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
