#pragma once

#include <QList>
#include <QString>

// A company of the central catalogue komp_kat that the operator may run a test for.
struct Company {
    int id = 0;
    QString name;

    // The order of the company list: the name, then the id right-aligned in 100 characters, so
    // that the list sorts by name and two companies of one name keep the order of their ids.
    QString listText() const { return name + QString::number(id).rightJustified(100, QLatin1Char(' ')); }
    // What the history keeps of the company: the first 50 characters of its name.
    QString historyText() const { return name.left(50).trimmed(); }
    // What the run's progress shows of the company.
    QString progressText() const { return name.left(20).trimmed(); }
};

using Companies = QList<Company>;
