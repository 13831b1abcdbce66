#include "station/patients/ui/PatientListPage.h"

#include "station/patients/Guarded.h"
#include "station/patients/PatientRegister.h"
#include "station/patients/ui/PatientGrid.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kPatientWidths[] = {22, 40, 190, 102, 50, 190};
constexpr int kHistoryHeight = 146;
constexpr int kReadingWidth = 20;

// Widths of the history's visible columns; 0 keeps the default.
int historyWidth(int column)
{
    static constexpr int widths[] = {52, 96, 110, 110, 40, 34, 48, 40, 44};
    if (column < HistoryTable::kReadingsFirst)
        return widths[column];
    return column < HistoryTable::kPrimColumn ? kReadingWidth : 0;
}

const char* const kHistoryDesignTitles[] = {"№ п/п", "Дата приёма", "Жалобы", "Назначение", "Тип. ",
                                            "ЖП",    "Матка",       "яичн",   "Пр.Ж"};

} // namespace

PatientListPage::PatientListPage(PatientRegister& reg, QWidget* parent)
    : QWidget(parent), m_register(reg), m_patients(new PatientGrid(this)), m_history(new QTableView(this))
{
    setObjectName(QStringLiteral("TabSheet6"));
    setUpPatientGrid();
    setUpHistoryGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_patients, 1);
    layout->addWidget(m_history);
}

void PatientListPage::setUpPatientGrid()
{
    m_patients->setObjectName(QStringLiteral("DBGridEh1"));
    PatientTable& table = m_register.patients();
    m_patients->setPatients(&table);
    m_patients->findTexts = [this] {
        return FindDialog::Texts::load(m_register.data().session().folder(), m_register.data().lang);
    };
    for (int column = 0; column < PatientTable::ColumnCount; ++column)
        m_patients->setColumnWidth(column, kPatientWidths[column]);
    connect(m_patients->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &table](const QModelIndex& current) {
                if (current.isValid())
                    guarded(m_register.data().dialogs(), [&] { table.setCurrentRow(current.row()); });
            });
    connect(&table, &PatientTable::currentRowChanged, this, &PatientListPage::followPatientCursor);
}

void PatientListPage::followPatientCursor(int row)
{
    const QModelIndex current = m_patients->currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    const int column = current.isValid() ? current.column() : int(PatientTable::Name);
    m_patients->setCurrentIndex(m_register.patients().index(row, column));
}

void PatientListPage::setUpHistoryGrid()
{
    m_history->setObjectName(QStringLiteral("DBGridEh2"));
    HistoryTable& history = m_register.history();
    for (int column = 0; column < HistoryTable::kReadingsFirst; ++column)
        history.setHeaderData(column, Qt::Horizontal, QString::fromUtf8(kHistoryDesignTitles[column]));
    history.setHeaderData(HistoryTable::kPrimColumn, Qt::Horizontal, QStringLiteral("Примечание"));
    m_history->setModel(&history);
    m_history->setFixedHeight(kHistoryHeight);
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_history->setSelectionMode(QAbstractItemView::SingleSelection);
    m_history->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_history->verticalHeader()->hide();
    QHeaderView* titles = m_history->horizontalHeader();
    titles->setSortIndicator(0, Qt::DescendingOrder);
    titles->setSortIndicatorShown(true);
    titles->setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    titles->setMinimumHeight(2 * titles->fontMetrics().height() + 6);
    for (int column = 0; column < HistoryTable::kColumnCount; ++column) {
        if (historyWidth(column) > 0)
            m_history->setColumnWidth(column, historyWidth(column));
        m_history->setColumnHidden(column,
                                   column >= HistoryTable::kReadingsFirst && column < HistoryTable::kPrimColumn);
    }
    connect(m_history->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&history](const QModelIndex& current) {
                if (current.isValid())
                    history.setCurrentRow(current.row());
            });
    connect(m_history, &QTableView::doubleClicked, this, [this, &history](const QModelIndex& index) {
        history.setCurrentRow(index.row());
        if (openResult)
            openResult();
    });
}

bool PatientListPage::setColumnTitle(const QString& grid, int column, const QString& title)
{
    if (grid == m_patients->objectName())
        return column >= PatientTable::Id && m_register.patients().setHeaderData(column, Qt::Horizontal, title);
    if (grid == m_history->objectName())
        return m_register.history().setHeaderData(column, Qt::Horizontal, title);
    return false;
}
