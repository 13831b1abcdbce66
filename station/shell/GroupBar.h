#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

// One group of the home page's group bar: a caption strip above items that act like links.
// Groups are always open.
class GroupPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    GroupPanel(const QString& name, const QString& title, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    // Adds an item named <group name>Items<index>.
    QPushButton* addItem(int index, const QString& caption);

private:
    QLabel* m_caption;
    QVBoxLayout* m_items;
};

// The group bar RzGroupBar1: a column of groups on the left of the home page.
class GroupBar : public QFrame {
    Q_OBJECT
public:
    explicit GroupBar(QWidget* parent = nullptr);
    GroupPanel* addGroup(const QString& name, const QString& title);
    void finish();
};
