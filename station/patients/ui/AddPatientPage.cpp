/*
 * Builds the add-patient form: a name field, a birth date field, two sex radio buttons and the Add
 * and Cancel buttons. The page itself only collects input. The owner calls prepare() before
 * showing it, then focusName(), reads the values through entered(), and handles the buttons it
 * gets through the accessors. An event filter on the two radio buttons lets the arrow keys pick
 * the sex directly.
 */
#include "station/patients/ui/AddPatientPage.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each group box and widget gets the object name passed in.
QGroupBox* group(const char* name, const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

template <typename Widget>
Widget* named(const char* name, QWidget* parent)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

AddPatientPage::AddPatientPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet10"));
    QGroupBox* nameBox = group("GroupBox2", QStringLiteral("Фамилия Имя Отчество пациента"), this);
    m_name = named<QLineEdit>("Edit1", nameBox);
    // Limited to the list's name column width, so a name added here fits that column.
    m_name->setMaxLength(PatientTable::kNameWidth);
    (new QVBoxLayout(nameBox))->addWidget(m_name);

    QGroupBox* dateBox = group("GroupBox4", QStringLiteral("Дата рождения"), this);
    m_date = named<QDateEdit>("DBDateTimeEditEh1", dateBox);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    // Early years must be enterable so that the check can refuse them with its message.
    m_date->setMinimumDate(QDate(100, 1, 1));
    (new QVBoxLayout(dateBox))->addWidget(m_date);

    QGroupBox* sexBox = group("GroupBox5", QStringLiteral("Пол"), this);
    // Both buttons have the same parent box, so the usual auto-exclusive behaviour keeps at most
    // one checked; at first neither is.
    m_man = named<QRadioButton>("RadioButton1", sexBox);
    m_man->setText(QStringLiteral("Мужчина"));
    m_woman = named<QRadioButton>("RadioButton2", sexBox);
    m_woman->setText(QStringLiteral("Женщина"));
    auto* sexLayout = new QHBoxLayout(sexBox);
    sexLayout->addWidget(m_man);
    sexLayout->addWidget(m_woman);
    // The arrow keys choose the sex, also while none is chosen yet (buttons alone would only move
    // the focus then, and wait for Space).
    m_man->installEventFilter(this);
    m_woman->installEventFilter(this);

    m_add = named<QPushButton>("Button13", this);
    m_add->setText(QStringLiteral("Добавить"));
    m_cancel = named<QPushButton>("Button10", this);
    m_cancel->setText(QStringLiteral("Отменить"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameBox);
    layout->addWidget(dateBox);
    layout->addWidget(sexBox);
    layout->addLayout(buttons);
    layout->addStretch();
}

bool AddPatientPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the two radio buttons are handled; every other event goes on to the base
    // filter.
    if ((watched == m_man || watched == m_woman) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QRadioButton* chosen = nullptr;
        if (key == Qt::Key_Left || key == Qt::Key_Up)
            chosen = m_man;
        else if (key == Qt::Key_Right || key == Qt::Key_Down)
            chosen = m_woman;
        // Returning true swallows the arrow key, so focus does not move on from it. Checking the
        // button and moving focus to it keep the choice and the focus on the same button.
        if (chosen) {
            chosen->setChecked(true);
            chosen->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddPatientPage::prepare()
{
    m_name->clear();
    // The date is parsed from fixed text in its own format, which gives 1 January 2000.
    m_date->setDate(QDate::fromString(QStringLiteral("01.01.2000"), QStringLiteral("dd.MM.yyyy")));
}

void AddPatientPage::focusName() { m_name->setFocus(); }

NewPatient AddPatientPage::entered() const
{
    NewPatient patient;
    patient.name = m_name->text();
    patient.birth = m_date->date();
    // When neither button is checked, male keeps the default of NewPatient.
    if (m_man->isChecked())
        patient.male = true;
    else if (m_woman->isChecked())
        patient.male = false;
    return patient;
}
