/*
 * Builds the home page's group bar: a framed column of captioned group panels, each holding flat,
 * link-like buttons. One style sheet set on the bar reaches the groups and items by object name,
 * type and the groupCaption and groupItem properties. Groups and items appear in the order they
 * are added, and finish closes the column with a stretch.
 */
#include "station/shell/GroupBar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* kStyle = R"(
QFrame#RzGroupBar1 { background: #e9eff3; border-right: 1px solid #c6d3dc; }
GroupPanel { background: white; border: 1px solid #c6d3dc; border-radius: 4px; }
QLabel[groupCaption="true"] {
    color: white; font-weight: 600; padding: 5px 9px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d6f94, stop:1 #2aa39a);
    border-top-left-radius: 4px; border-top-right-radius: 4px;
}
QPushButton[groupItem="true"] {
    border: none; background: transparent; color: #1b5d85; text-align: left; padding: 4px 10px 4px 14px;
}
QPushButton[groupItem="true"]:hover { color: #d0452f; text-decoration: underline; }
QPushButton[groupItem="true"]:focus { background: #e4f1f7; }
)";
} // namespace

GroupPanel::GroupPanel(const QString& name, const QString& title, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    m_caption = new QLabel(title, this);
    // The bar's style sheet selects the caption strip by this property.
    m_caption->setProperty("groupCaption", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 6);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    m_items = new QVBoxLayout;
    m_items->setContentsMargins(0, 4, 0, 0);
    m_items->setSpacing(0);
    layout->addLayout(m_items);
}

QString GroupPanel::title() const { return m_caption->text(); }

void GroupPanel::setTitle(const QString& title) { m_caption->setText(title); }

QPushButton* GroupPanel::addItem(int index, const QString& caption)
{
    auto* item = new QPushButton(caption, this);
    // Group "G1" with index 2 gives "G1Items2". The index only names the button; its place comes
    // from the order of the calls.
    item->setObjectName(objectName() + QStringLiteral("Items") + QString::number(index));
    item->setProperty("groupItem", true);
    item->setFlat(true);
    item->setCursor(Qt::PointingHandCursor);
    m_items->addWidget(item);
    return item;
}

GroupBar::GroupBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("RzGroupBar1"));
    setStyleSheet(QString::fromLatin1(kStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
}

GroupPanel* GroupBar::addGroup(const QString& name, const QString& title)
{
    auto* group = new GroupPanel(name, title, this);
    // The cast relies on the constructor having given the bar a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(group);
    return group;
}

// The stretch keeps all groups at the top. A group added after finish goes below the stretch.
void GroupBar::finish() { static_cast<QVBoxLayout*>(layout())->addStretch(1); }
