#pragma once

#include <QWidget>

// The contacts page: the maker's two consultants and a call link.
class ContactsPage : public QWidget {
    Q_OBJECT
public:
    explicit ContactsPage(QWidget* parent = nullptr);
    void callBySkype();
};
