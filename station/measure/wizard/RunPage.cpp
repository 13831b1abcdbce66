/*
 * Builds the last page of the test: a company choice, the extra-page check boxes, a read-only memo
 * of progress lines, a hidden wait panel, a row for picture links and the run and next-patient
 * buttons. The two buttons only call the runRequested and nextPatient callbacks when they are set,
 * so the page itself runs nothing; the caller fills the company list, writes lines and toggles the
 * wait panel.
 */
#include "station/measure/wizard/RunPage.h"

#include "station/measure/wizard/NamedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

RunPage::RunPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet4"));
    auto* layout = new QVBoxLayout(this);
    auto* title = named<QLabel>(this, "Label25", QStringLiteral("Выполнение диагностики"));
    layout->addWidget(title);
    auto* companyLabel = named<QLabel>(this, "Label28", QStringLiteral("Назначение по компании"));
    layout->addWidget(companyLabel);
    m_companies = named<QComboBox>(this, "ComboBox6");
    companyLabel->setBuddy(m_companies);
    connect(m_companies, &QComboBox::activated, this, &RunPage::companyChosen);
    layout->addWidget(m_companies);

    layout->addWidget(
        named<QLabel>(this, "Label67", QStringLiteral("Дополнительные страницы к результатам тестирования")));
    m_recommendations =
        named<QCheckBox>(this, "CheckBox3", QStringLiteral("- практические рекомендации для су-джок специалистов"));
    layout->addWidget(m_recommendations);
    auto* portrait = named<QCheckBox>(this, "CheckBox1", QStringLiteral("- психологический портрет по дате рождения"));
    auto* explanations =
        named<QCheckBox>(this, "CheckBox2", QStringLiteral("- разъяснения результатов специалистами производителя"));
    // These two boxes are shown but disabled; only CheckBox3 is read back, through
    // recommendationsPage.
    for (QCheckBox* box : {portrait, explanations}) {
        box->setEnabled(false);
        layout->addWidget(box);
    }

    m_memo = named<QPlainTextEdit>(this, "Memo2");
    m_memo->setReadOnly(true);
    // The run's progress lines read as the page's title says.
    title->setBuddy(m_memo);
    layout->addWidget(m_memo, 1);

    m_wait = named<QFrame>(this, "Panel1");
    m_wait->setFrameShape(QFrame::StyledPanel);
    auto* waitLayout = new QHBoxLayout(m_wait);
    waitLayout->addWidget(named<QLabel>(m_wait, "Label15", QStringLiteral("Пожалуйста ждите...........")));
    m_wait->hide();
    layout->addWidget(m_wait);

    // The stretch put in first stays last, as addPictureLink inserts each link just before it, so
    // links line up on the left in the order they were added.
    m_links = new QHBoxLayout;
    m_links->addStretch();
    layout->addLayout(m_links);

    auto* buttons = new QHBoxLayout;
    m_next = named<QPushButton>(this, "Button11", QStringLiteral("Следующий пациент"));
    m_run = named<QPushButton>(this, "Button9", QStringLiteral("Выполнить"));
    connect(m_run, &QPushButton::clicked, this, &RunPage::runTest);
    connect(m_next, &QPushButton::clicked, this, &RunPage::goToNextPatient);
    buttons->addWidget(m_next);
    buttons->addStretch();
    buttons->addWidget(m_run);
    layout->addLayout(buttons);
}

void RunPage::setCompanies(const Companies& companies)
{
    m_companyList = companies;
    m_companies->clear();
    for (const Company& company : companies)
        m_companies->addItem(company.name);
    // No item is selected after a refill, so chosenCompany is empty until the operator picks a
    // company.
    m_companies->setCurrentIndex(-1);
}

// Each time the page shows, focus goes to "Выполнить" when a company is already chosen, otherwise
// to the company list.
void RunPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    (chosenCompany() ? static_cast<QWidget*>(m_run) : m_companies)->setFocus();
}

std::optional<Company> RunPage::chosenCompany() const
{
    const int index = m_companies->currentIndex();
    // Covers the -1 of no selection and any index beyond the stored companies.
    if (index < 0 || index >= m_companyList.size())
        return std::nullopt;
    return m_companyList.at(index);
}
bool RunPage::recommendationsPage() const { return m_recommendations->isChecked(); }

void RunPage::setSummary(const QStringList& lines)
{
    m_memo->clear();
    for (const QString& line : lines)
        m_memo->appendPlainText(line);
}

void RunPage::addPictureLink(QWidget* link) { m_links->insertWidget(m_links->count() - 1, link); }

QStringList RunPage::memoLines() const
{
    const QString text = m_memo->toPlainText();
    // QString::split of an empty text would give one empty line, hence the explicit empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void RunPage::addLine(const QString& line)
{
    m_memo->appendPlainText(line);
    // repaint paints at once instead of waiting for the event loop, so each line, and the wait
    // panel below, shows even while the caller is still busy.
    m_memo->repaint();
}

void RunPage::setWaiting(bool waiting)
{
    m_wait->setVisible(waiting);
    m_wait->repaint();
}

void RunPage::runTest()
{
    if (runRequested)
        runRequested();
}

void RunPage::goToNextPatient()
{
    if (nextPatient)
        nextPatient();
}

void RunPage::companyChosen() { m_run->setFocus(); }
