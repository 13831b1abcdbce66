/*
 * Creates an unparented empty widget whose object name is the given page name.
 */
#include "station/shell/PagePlaceholders.h"

#include <QWidget>

QWidget* placeholder::page(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}
