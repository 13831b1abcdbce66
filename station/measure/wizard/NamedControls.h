#pragma once

#include <QString>
#include <QWidget>

// Controls carry the names the station's texts and tests address them by.
template <typename Control>
Control* named(QWidget* parent, const char* name)
{
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

template <typename Control>
Control* named(QWidget* parent, const char* name, const QString& text)
{
    Control* control = named<Control>(parent, name);
    control->setText(text);
    return control;
}
