#pragma once

#include "station/patients/PatientRegister.h"

#include <QWidget>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The form for adding a patient.
class AddPatientPage : public QWidget {
    Q_OBJECT

public:
    explicit AddPatientPage(QWidget* parent = nullptr);

    // A fresh form: empty name, birth date 01.01.2000; the sex choice stays as it was.
    void prepare();
    // The operator types the name first: the page opens with the cursor in its field.
    void focusName();
    NewPatient entered() const;

    QLineEdit* nameField() const { return m_name; }
    QDateEdit* dateField() const { return m_date; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_name;
    QDateEdit* m_date;
    QRadioButton* m_man;
    QRadioButton* m_woman;
    QPushButton* m_add;
    QPushButton* m_cancel;
};
