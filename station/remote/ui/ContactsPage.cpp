/*
 * Builds the contacts page: six bold, green, wrapping labels created without text, and a blue
 * underlined label that starts a call through links when clicked. Only the call label is connected
 * to anything.
 */
#include "station/remote/ui/ContactsPage.h"

#include "station/remote/Links.h"

#include <QLabel>
#include <QVBoxLayout>

ContactsPage::ContactsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet8"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    // The labels get object names but no text here; word wrap lets long texts break inside the
    // page width.
    for (const char* name : {"Label49", "Label50", "Label51", "Label52", "Label53", "Label54"}) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
        label->setWordWrap(true);
        layout->addWidget(label);
        // The extra gap after the third label splits the six labels into two groups of three.
        if (QLatin1String(name) == QLatin1String("Label51"))
            layout->addSpacing(14);
    }
    auto* call = new QLabel(QStringLiteral("Звонок по Skype"), this);
    call->setObjectName(QStringLiteral("Label66"));
    call->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    call->setCursor(Qt::PointingHandCursor);
    layout->addSpacing(10);
    layout->addWidget(call);
    layout->addStretch(1);
    // linkActivated fires only for an anchor, so the label's rich text with an href, set below, is
    // what makes it clickable; the href value itself is ignored.
    connect(call, &QLabel::linkActivated, this, &ContactsPage::callBySkype);
    call->setText(QStringLiteral("<a href=\"call\" style=\"color:blue\">Звонок по Skype</a>"));
}

// The address comes from links::address; the opener's result is dropped.
void ContactsPage::callBySkype() { links::open(links::Target::SkypeCall); }
