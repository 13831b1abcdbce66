/*
 * Implements the find dialog over a PatientGrid. Each Find Next search runs PatientTable::find in
 * the grid's current column, starting below the current row, and moves the grid to the row found.
 * After that, keepOffRow moves the dialog so it does not cover that row, using
 * dialog_placement::clearOf inside the screen's free area. The captions come from the interface
 * language file.
 */
#include "station/patients/ui/FindDialog.h"

#include "common/LanguageTexts.h"
#include "station/patients/PatientTable.h"
#include "station/patients/ui/DialogPlacement.h"
#include "station/patients/ui/PatientGrid.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

FindDialog::Texts FindDialog::Texts::load(const QString& programFolder, const QString& lang)
{
    const LanguageTexts file = LanguageTexts::load(programFolder, lang);
    // A missing key gives the caption LanguageTexts::kCaptionMissing instead of an empty text.
    auto text = [&file](int n) { return file.text(QStringLiteral("FD%1").arg(n), LanguageTexts::kCaptionMissing); };
    // Keys FD1 to FD5 fill title, find, whole, next and close, in that order.
    return {text(1), text(2), text(3), text(4), text(5)};
}

FindDialog::FindDialog(PatientGrid* grid, const Texts& texts) : QDialog(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(texts.title);
    auto* label = new QLabel(texts.find, this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setMaxLength(PatientTable::kPrimWidth);
    label->setBuddy(m_text);
    m_whole = new QCheckBox(texts.whole, this);
    m_whole->setObjectName(QStringLiteral("FindWhole"));
    auto* buttons = new QDialogButtonBox(this);
    m_next = buttons->addButton(texts.next, QDialogButtonBox::ActionRole);
    m_next->setObjectName(QStringLiteral("FindNext"));
    // As the default button, Next runs a search when Enter is pressed in the text field.
    m_next->setDefault(true);
    QPushButton* close = buttons->addButton(texts.close, QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("FindClose"));
    connect(m_next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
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
    // Without a current cell the search uses the name column and starts from row 0. Otherwise it
    // starts one row below: with the cursor on row 4, the search begins at row 5 of the same
    // column.
    const int column = current.isValid() ? current.column() : int(PatientTable::Name);
    const int from = current.isValid() ? current.row() + 1 : 0;
    const int row = patients->find(column, m_text->text(), from,
                                   m_whole->isChecked() ? PatientTable::Match::Whole : PatientTable::Match::Anywhere);
    if (row < 0)
        return false;
    m_grid->setCurrentIndex(patients->index(row, column));
    keepOffRow(row);
    return true;
}

void FindDialog::keepOffRow(int row)
{
    // A search run while the dialog is hidden leaves it where it is.
    if (!isVisible())
        return;
    const QModelIndex found = m_grid->model()->index(row, 0);
    // The row is scrolled into view first, so that visualRect gives its place on screen.
    m_grid->scrollTo(found);
    const QWidget* viewport = m_grid->viewport();
    const QRect cell = m_grid->visualRect(found);
    // The row's rectangle spans the whole viewport width and is mapped to global coordinates,
    // matching the dialog frame and the screen area that clearOf compares it with.
    const QRect rowOnScreen(viewport->mapToGlobal(QPoint(0, cell.top())), QSize(viewport->width(), cell.height()));
    move(dialog_placement::clearOf(frameGeometry(), rowOnScreen, m_grid->screen()->availableGeometry()));
}
