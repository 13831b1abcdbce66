/*
 * Builds the register's page: a patient grid on the register's patient table, above a
 * fixed-height, read-only history grid on its history table. Both grids start from preset column
 * widths and are widened to fit their titles. They are widened again whenever the model's header
 * data changes, so titles loaded later in another language still fit. The patient cursor is
 * mirrored both ways between grid and table, while the history grid only drives the history table.
 * setColumnTitle lets a text loader rename columns by the grids' object names, which are set
 * during setup.
 */
#include "station/patients/ui/PatientListPage.h"

#include "station/patients/Guarded.h"
#include "station/patients/PatientRegister.h"
#include "station/patients/ui/PatientGrid.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Design width of each patient column, read by index from 0 to PatientTable::ColumnCount - 1, so
// the array needs at least ColumnCount entries.
constexpr int kPatientWidths[] = {22, 40, 190, 102, 50, 190};
// Fixed pixel height of the history grid; the patient grid takes all remaining height through its
// stretch factor.
constexpr int kHistoryHeight = 146;
// Width given to the reading columns from kReadingsFirst up to kPrimColumn; setup hides those
// columns, so the width only shows if they are unhidden.
constexpr int kReadingWidth = 20;

// Widths of the history's visible columns; 0 keeps the default.
int historyWidth(int column)
{
    // Indexed directly by column for every column below kReadingsFirst, so it needs at least
    // kReadingsFirst entries.
    static constexpr int widths[] = {52, 96, 110, 110, 40, 34, 48, 40, 44};
    if (column < HistoryTable::kReadingsFirst)
        return widths[column];
    // For example, column 2 gets 110, a reading column gets 20, and kPrimColumn or any column
    // after it gets 0, which leaves the view's default width.
    return column < HistoryTable::kPrimColumn ? kReadingWidth : 0;
}

// Widens the view's columns that are too narrow for their titles (a title that may wrap needs
// its longest word), whatever language the titles come in.
void widenToTitles(QTableView& view)
{
    const QHeaderView* header = view.horizontalHeader();
    // With word wrap in the header's default alignment, a title may break at spaces, so only its
    // widest word must fit on one line; otherwise the whole title must.
    const bool wraps = (int(header->defaultAlignment()) & Qt::TextWordWrap) != 0;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < header->count(); ++column) {
        // Hidden columns are skipped, so calling this after hiding columns keeps them from being
        // resized.
        if (header->isSectionHidden(column))
            continue;
        const QString title = view.model()->headerData(column, Qt::Horizontal).toString();
        int needed = 0;
        // Example: with wrap on, a two-word title is split at the space and needed becomes the
        // width of the wider word; without wrap, the list holds the whole title.
        for (const QString& part : wraps ? title.split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{title})
            needed = qMax(needed, header->fontMetrics().horizontalAdvance(part));
        // The header margin is added on both sides of the text.
        needed += 2 * margin;
        // A shown sort indicator takes its mark size plus one more margin next to the text.
        if (header->isSortIndicatorShown())
            needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
        // Columns are only ever widened; one already wider than its title keeps its width.
        if (view.columnWidth(column) < needed)
            view.setColumnWidth(column, needed);
    }
}

// Titles of the first kReadingsFirst history columns, converted with fromUtf8 at setup;
// setColumnTitle can replace them later. The array needs at least kReadingsFirst entries.
const char* const kHistoryDesignTitles[] = {"№ п/п", "Дата приёма", "Жалобы", "Назначение", "Тип. ",
                                            "ЖП",    "Матка",       "яичн",   "Пр.Ж"};

} // namespace

// Both grids are children of the page. Each setup connects to its grid's selectionModel(), so it
// runs after the grid has its model.
PatientListPage::PatientListPage(PatientRegister& reg, QWidget* parent)
    : QWidget(parent), m_register(reg), m_patients(new PatientGrid(this)), m_history(new QTableView(this))
{
    setObjectName(QStringLiteral("TabSheet6"));
    setUpPatientGrid();
    setUpHistoryGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives the patient grid all spare height, while the history keeps its fixed
    // height.
    layout->addWidget(m_patients, 1);
    layout->addWidget(m_history);
}

void PatientListPage::setUpPatientGrid()
{
    m_patients->setObjectName(QStringLiteral("DBGridEh1"));
    PatientTable& table = m_register.patients();
    // setPatients comes before the selectionModel() connection below, which needs the grid to be
    // on the table.
    m_patients->setPatients(&table);
    // The captions are loaded from the session folder and the current language each time the
    // dialog asks for them, so a later language change is picked up.
    m_patients->findTexts = [this] {
        return FindDialog::Texts::load(m_register.data().session().folder(), m_register.data().lang);
    };
    // Design widths are set first so that widenToTitles starts from them and only grows columns
    // whose titles do not fit.
    for (int column = 0; column < PatientTable::ColumnCount; ++column)
        m_patients->setColumnWidth(column, kPatientWidths[column]);
    widenToTitles(*m_patients);
    // A renamed column, for example through setColumnTitle, fires headerDataChanged, and the
    // widths are checked again against the new titles.
    connect(&table, &QAbstractItemModel::headerDataChanged, this, [this] { widenToTitles(*m_patients); });
    // Grid to table: the table's cursor follows the grid's current row inside guarded with the
    // data module's dialogs. An invalid index, such as one caused by clearing the selection, is
    // ignored.
    connect(m_patients->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &table](const QModelIndex& current) {
                if (current.isValid())
                    guarded(m_register.data().dialogs(), [&] { table.setCurrentRow(current.row()); });
            });
    // Table to grid: cursor moves made on the table are brought back to the grid by
    // followPatientCursor.
    connect(&table, &PatientTable::currentRowChanged, this, &PatientListPage::followPatientCursor);
}

void PatientListPage::followPatientCursor(int row)
{
    const QModelIndex current = m_patients->currentIndex();
    // A negative row means there is no row. Returning when the grid already sits on the row keeps
    // the two connections from echoing each move back.
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    // The grid keeps its current column. Example: with the cursor at row 3, column 2, a table move
    // to row 7 sets the grid to (7, 2); with no current index, it uses the Name column.
    const int column = current.isValid() ? current.column() : int(PatientTable::Name);
    m_patients->setCurrentIndex(m_register.patients().index(row, column));
}

void PatientListPage::setUpHistoryGrid()
{
    m_history->setObjectName(QStringLiteral("DBGridEh2"));
    HistoryTable& history = m_register.history();
    // Only the first kReadingsFirst columns and kPrimColumn get design titles here; the reading
    // columns keep whatever the model gives.
    for (int column = 0; column < HistoryTable::kReadingsFirst; ++column)
        history.setHeaderData(column, Qt::Horizontal, QString::fromUtf8(kHistoryDesignTitles[column]));
    history.setHeaderData(HistoryTable::kPrimColumn, Qt::Horizontal, QStringLiteral("Примечание"));
    m_history->setModel(&history);
    m_history->setFixedHeight(kHistoryHeight);
    // The history cannot be edited in the grid and selects one whole row at a time.
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_history->setSelectionMode(QAbstractItemView::SingleSelection);
    m_history->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_history->verticalHeader()->hide();
    QHeaderView* titles = m_history->horizontalHeader();
    // This only sets and shows the indicator, since sorting is not enabled on the view. The shown
    // indicator also makes widenToTitles reserve room for the mark.
    titles->setSortIndicator(0, Qt::DescendingOrder);
    titles->setSortIndicatorShown(true);
    // Word wrap here lets long titles break onto two lines, and widenToTitles then measures single
    // words.
    titles->setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    // Two text lines plus 6 pixels, so a wrapped title shows both lines.
    titles->setMinimumHeight(2 * titles->fontMetrics().height() + 6);
    // Example: a column below kReadingsFirst gets its table width and stays visible; a reading
    // column gets 20 and is hidden; kPrimColumn and later columns keep their default width and
    // stay visible.
    for (int column = 0; column < HistoryTable::kColumnCount; ++column) {
        if (historyWidth(column) > 0)
            m_history->setColumnWidth(column, historyWidth(column));
        m_history->setColumnHidden(column,
                                   column >= HistoryTable::kReadingsFirst && column < HistoryTable::kPrimColumn);
    }
    // This runs after the columns are hidden, so the hidden reading columns are not measured.
    widenToTitles(*m_history);
    connect(&history, &QAbstractItemModel::headerDataChanged, this, [this] { widenToTitles(*m_history); });
    connect(m_history->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&history](const QModelIndex& current) {
                if (current.isValid())
                    history.setCurrentRow(current.row());
            });
    // The clicked row is made current before openResult runs, so the callback sees the clicked
    // test. An unset openResult makes the double click only move the cursor.
    connect(m_history, &QTableView::doubleClicked, this, [this, &history](const QModelIndex& index) {
        history.setCurrentRow(index.row());
        if (openResult)
            openResult();
    });
}

// Routes by the grids' object names set during setup. For the patient grid, columns below
// PatientTable::Id are refused. Otherwise the model's setHeaderData decides the result, and a
// success rewidens columns through headerDataChanged. Any other name gives false.
bool PatientListPage::setColumnTitle(const QString& grid, int column, const QString& title)
{
    if (grid == m_patients->objectName())
        return column >= PatientTable::Id && m_register.patients().setHeaderData(column, Qt::Horizontal, title);
    if (grid == m_history->objectName())
        return m_register.history().setHeaderData(column, Qt::Horizontal, title);
    return false;
}
