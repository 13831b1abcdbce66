#pragma once

#include "station/remote/OperatorProfile.h"

#include <QWidget>

class DataModule;
class QCheckBox;
class QDateEdit;
class QLineEdit;

// The profile page: the operator's own account on the central server.
class ProfilePage : public QWidget {
    Q_OBJECT
public:
    ProfilePage(DataModule& station, QWidget* parent = nullptr);

    // Loads the fields from the operator's current row, the password hidden again; false
    // (fields kept) when the central server cannot be reached. The caller shows the page on true.
    bool loadFields();
    // Stores the fields with one update; shows U49, or U48 when it fails.
    void storeProfile();

    OperatorProfile fields() const;
    void setFields(const OperatorProfile& profile);
    // Shows the password in plain characters, or as dots.
    void showPassword(bool shown);

private:
    QLineEdit* addField(const char* name, int maxLength);
    QWidget* withShowToggle(QLineEdit* password);

    DataModule& m_data;
    QDateEdit* m_birth;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_showPassword = nullptr;
    // The form holds the operator's row as loaded; a form that was not loaded is never stored,
    // since its empty fields would wipe the row, login and password included.
    bool m_loaded = false;
};
