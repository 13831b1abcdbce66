#pragma once

#include "station/data/Message.h"

#include <QDir>
#include <QString>
#include <QStringList>

// The run-wide values of the main window that every page of the station shares: the program
// folder against which relative paths resolve, the message texts U1 to U100, the current
// patient and the kind of the test in progress.
class Session {
public:
    explicit Session(const QString& programFolder)
        : m_folder(QDir(programFolder).absolutePath() + QLatin1Char('/')), m_u(101)
    {
    }

    // The program folder with a trailing separator.
    const QString& folder() const { return m_folder; }
    QString path(const QString& relative) const { return m_folder + relative; }

    // Message text U<n> (1..100); empty when not loaded or out of range.
    QString u(int n) const { return n >= 1 && n <= 100 ? m_u[n] : QString(); }
    QString u(Message message) const { return u(int(message)); }
    void setU(int n, const QString& text)
    {
        if (n >= 1 && n <= 100)
            m_u[n] = text;
    }

    int patientId = 0;
    int testKind = 1; // 1 primary, 2 repeat

private:
    QString m_folder;
    QStringList m_u;
};
