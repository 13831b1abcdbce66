#pragma once

#include "common/Dialogs.h"

class QWidget;

// The programs' message boxes, titled with the application's name, over the given parent or,
// without one, the active window.
class MessageBoxDialogs : public Dialogs {
public:
    explicit MessageBoxDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;

private:
    QWidget* owner() const;

    QWidget* m_parent;
};
