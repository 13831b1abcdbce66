#pragma once

#include "station/remote/Links.h"

#include <QToolButton>

// A picture that opens one of the station's links: flat, with a hand cursor, and reachable from
// the keyboard; its name (caption under the picture, tooltip and accessible name) is set with the
// interface texts.
class PictureLink : public QToolButton {
    Q_OBJECT

public:
    // picture is a file of the program folder's img/ folder.
    PictureLink(const QString& objectName, const QString& picture, links::Target target, QWidget* parent = nullptr);

    links::Target target() const { return m_target; }
    void setLinkName(const QString& name);

private:
    links::Target m_target;
};
