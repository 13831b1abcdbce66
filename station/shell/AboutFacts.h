#pragma once

#include <QList>
#include <QString>

class DataModule;

// What "About" tells the operator: the program as its header names it, the installed release,
// the central server this station works with, the station's copyright and the third-party parts
// it is built on with their licences. Texts come in the station's interface language.
struct AboutFacts {
    struct Component {
        QString name;
        QString licence;
        bool operator==(const Component&) const = default;
    };

    QString title; // the window's caption
    QString programName;
    QString description;
    QString versionLabel;
    QString version;
    QString serverLabel;
    QString server; // host:port after the login, otherwise a note that there is no connection
    QString copyright;
    QString componentsHeading;
    QList<Component> components;
    QString closeButton;

    static AboutFacts gather(const DataModule& station);
    // The libraries the station links and the fonts its pages are drawn with.
    static const QList<Component>& thirdPartyComponents();
};
