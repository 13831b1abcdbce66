/*
 * Shows the Dialogs messages as modal Qt message boxes titled with the application's name, owned
 * by the set parent or else by the window active at the moment of the call.
 */
#include "common/ui/MessageBoxDialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QString title() { return QApplication::applicationName(); }
} // namespace

QWidget* MessageBoxDialogs::owner() const { return m_parent ? m_parent : QApplication::activeWindow(); }

void MessageBoxDialogs::information(const QString& text) { QMessageBox::information(owner(), title(), text); }

void MessageBoxDialogs::warning(const QString& text) { QMessageBox::warning(owner(), title(), text); }

void MessageBoxDialogs::error(const QString& text) { QMessageBox::critical(owner(), title(), text); }

bool MessageBoxDialogs::question(const QString& text)
{
    // Any answer other than Yes counts as no.
    return QMessageBox::question(owner(), title(), text) == QMessageBox::Yes;
}
