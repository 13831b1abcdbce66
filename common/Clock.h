#pragma once

#include <QDateTime>

// Today's date and the current time, replaceable so that tests can fix ages, stamps and
// archive names. The central server's now() stays the server's.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

    static Clock& current();
    // Replaces the process-wide clock; nullptr restores the system clock.
    static void setCurrent(Clock* clock);
};
