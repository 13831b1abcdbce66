#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class PatientGrid;

// The find dialog of the patient list: searches the list's current column for a text, whole
// field or any part of it, from the row after the current one.
class FindDialog : public QDialog {
    Q_OBJECT

public:
    explicit FindDialog(PatientGrid* grid);

    // Moves the list to the next row that matches; false when there is none.
    bool findNext();

private:
    PatientGrid* m_grid;
    QLineEdit* m_text;
    QCheckBox* m_whole;
    QPushButton* m_next;
};
