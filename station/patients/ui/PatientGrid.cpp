#include "station/patients/ui/PatientGrid.h"

#include "station/patients/PatientTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QSpinBox>

QWidget* PatientEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The sex is shown as its stored number, so its editor is a number box.
    if (auto* number = qobject_cast<QSpinBox*>(editor)) {
        number->setRange(0, 1);
        return editor;
    }
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return editor;
    switch (index.column()) {
    case PatientTable::Name: edit->setMaxLength(PatientTable::kNameWidth); break;
    case PatientTable::Prim: edit->setMaxLength(PatientTable::kPrimWidth); break;
    case PatientTable::Birth: edit->setInputMask(QStringLiteral("99.99.9999")); break;
    default: break;
    }
    return edit;
}

PatientGrid::PatientGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new PatientEditDelegate(this));
    // Typed letters search; editing starts with F2 or a double click, never with a plain click,
    // so that a click on the selected patient cannot turn the next key into a new name.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list for the next control; the arrow keys move from cell to cell.
    setTabKeyNavigation(false);
    setSortingEnabled(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &PatientGrid::openFindDialog);
}

void PatientGrid::setPatients(PatientTable* patients)
{
    m_patients = patients;
    setModel(patients);
    sortByColumn(PatientTable::Id, Qt::AscendingOrder);
}

void PatientGrid::keyboardSearch(const QString& search)
{
    if (!m_patients || search.isEmpty())
        return;
    if (!m_typed.isValid() || m_typed.elapsed() > QApplication::keyboardInputInterval())
        m_search.clear();
    m_typed.restart();
    m_search += search;
    const int column = currentIndex().isValid() ? currentIndex().column() : int(PatientTable::Name);
    const int row = m_patients->find(column, m_search, 0, PatientTable::Match::Prefix);
    if (row >= 0)
        setCurrentIndex(m_patients->index(row, column));
}

void PatientGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void PatientGrid::openFindDialog()
{
    FindDialog dialog(this, findTexts ? findTexts() : FindDialog::Texts());
    dialog.exec();
}
