#pragma once

#include "station/patients/ui/FindDialog.h"

#include <QElapsedTimer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class PatientTable;

// Editors of the patient list, limited to what the columns hold: the name to 100 characters,
// the note to 200, the birth date to dd.MM.yyyy and the sex to 0 or 1.
class PatientEditDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The patient list: typing searches the current column incrementally (through the database,
// so a large register is not read whole), Ctrl+F opens the find dialog.
class PatientGrid : public QTableView {
    Q_OBJECT

public:
    explicit PatientGrid(QWidget* parent = nullptr);
    void setPatients(PatientTable* patients);
    void keyboardSearch(const QString& search) override;
    // The search text typed so far.
    const QString& searchText() const { return m_search; }
    // The find dialog's captions, read when it opens.
    std::function<FindDialog::Texts()> findTexts;

    // Hands the text of a cell editor still open to the list, as leaving the cell would.
    void commitOpenEditor();

public slots:
    void openFindDialog();

private:
    PatientTable* m_patients = nullptr;
    QString m_search;
    QElapsedTimer m_typed;
};
