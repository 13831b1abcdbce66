#include "station/patients/ui/FindDialog.h"

#include "station/patients/PatientTable.h"
#include "station/patients/ui/PatientGrid.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(PatientGrid* grid) : QDialog(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Поиск"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setMaxLength(PatientTable::kPrimWidth);
    m_whole = new QCheckBox(QStringLiteral("Поле целиком"), this);
    m_whole->setObjectName(QStringLiteral("FindWhole"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_next = buttons->addButton(QStringLiteral("Найти далее"), QDialogButtonBox::ActionRole);
    m_next->setObjectName(QStringLiteral("FindNext"));
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_whole);
    layout->addWidget(buttons);
}

bool FindDialog::findNext()
{
    auto* patients = qobject_cast<PatientTable*>(m_grid->model());
    if (!patients)
        return false;
    const QModelIndex current = m_grid->currentIndex();
    const int column = current.isValid() ? current.column() : int(PatientTable::Fio);
    const int from = current.isValid() ? current.row() + 1 : 0;
    const int row = patients->find(column, m_text->text(), from,
                                   m_whole->isChecked() ? PatientTable::Match::Whole : PatientTable::Match::Anywhere);
    if (row < 0)
        return false;
    m_grid->setCurrentIndex(patients->index(row, column));
    return true;
}
