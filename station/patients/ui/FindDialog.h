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
    // Its captions, keys FD1 to FD5 of the interface language.
    struct Texts {
        QString title, find, whole, next, close;
        static Texts load(const QString& programFolder, const QString& lang);
    };

    FindDialog(PatientGrid* grid, const Texts& texts);

    // Moves the list to the next row that matches, and itself off that row when it covers
    // it; false when there is none.
    bool findNext();

private:
    void keepOffRow(int row);

    PatientGrid* m_grid;
    QLineEdit* m_text;
    QCheckBox* m_whole;
    QPushButton* m_next;
};
