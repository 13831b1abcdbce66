#pragma once

#include "station/remote/OperatorProfile.h"

#include <QWidget>

class DataModule;
class QDateEdit;
class QLineEdit;

// The profile page: the operator's own account on the central server.
class ProfilePage : public QWidget {
    Q_OBJECT
public:
    ProfilePage(DataModule& station, QWidget* parent = nullptr);

    // Loads the fields from the operator's current row; false (fields kept) when the central
    // server cannot be reached. The caller shows the page on true.
    bool loadFields();
    // Stores the fields with one update; shows U49, or U48 when it fails.
    void storeProfile();

    OperatorProfile fields() const;
    void setFields(const OperatorProfile& profile);

private:
    QLineEdit* addField(const char* name, int maxLength);

    DataModule& m_data;
    QDateEdit* m_birth;
    // The form holds the operator's row as loaded; a form that was not loaded is never stored,
    // since its empty fields would wipe the row, login and password included.
    bool m_loaded = false;
};
