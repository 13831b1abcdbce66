#pragma once

#include "common/Dialogs.h"

// The station's message boxes, over the active window.
class MessageBoxDialogs : public Dialogs {
public:
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
};
