/*
 * Builds a flat tool button that shows a picture above its caption. A click opens the button's
 * link target through links::open. setLinkName puts the same name on the caption, tooltip and
 * accessible name.
 */
#include "station/remote/ui/PictureLink.h"

#include <QIcon>

namespace {
constexpr QSize kPictureSize(160, 90);
}

PictureLink::PictureLink(const QString& objectName, const QString& picture, links::Target target, QWidget* parent)
    : QToolButton(parent), m_target(target)
{
    setObjectName(objectName);
    setIcon(QIcon(picture));
    setIconSize(kPictureSize);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] { links::open(m_target); });
}

void PictureLink::setLinkName(const QString& name)
{
    setText(name);
    setToolTip(name);
    setAccessibleName(name);
}
