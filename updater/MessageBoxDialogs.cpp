/*
 * Shows the four kinds of message as modal Qt message boxes over m_parent, each titled with the
 * application's name. question returns true only when the user answers Yes; any other answer or a
 * closed box counts as no.
 */
#include "updater/MessageBoxDialogs.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxDialogs::information(const QString& text)
{
    QMessageBox::information(m_parent, QApplication::applicationName(), text);
}

void MessageBoxDialogs::warning(const QString& text)
{
    QMessageBox::warning(m_parent, QApplication::applicationName(), text);
}

void MessageBoxDialogs::error(const QString& text)
{
    QMessageBox::critical(m_parent, QApplication::applicationName(), text);
}

bool MessageBoxDialogs::question(const QString& text)
{
    return QMessageBox::question(m_parent, QApplication::applicationName(), text) == QMessageBox::Yes;
}
