/*
 * Builds the calibration page and keeps its visibility in step with Calibration. Each of the four
 * spin fields reports its changes to the calibration, and showState then reads the calibration's
 * view to show or hide three groups: the second round of instructions and fields, the "minimal"
 * prompt and the "ready" prompt. enter() resets the calibration and writes its values back into
 * the fields without feeding them through the change handler again.
 */
#include "station/measure/wizard/CalibrationPage.h"

#include "station/measure/wizard/NamedControls.h"
#include "station/measure/wizard/SentenceRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return named<QLabel>(parent, name, QString::fromUtf8(text));
}
} // namespace

// Each field spans 0 to Calibration::kMaximum.
QSpinBox* CalibrationPage::spinField(const char* name)
{
    auto* spin = named<QSpinBox>(this, name);
    spin->setRange(0, Calibration::kMaximum);
    // Typing is shut off: only whole steps, each of which the handler sees.
    if (auto* editor = spin->findChild<QLineEdit*>()) {
        editor->setReadOnly(true);
        editor->setMaxLength(2);
    }
    return spin;
}

CalibrationPage::CalibrationPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    // The instructions and fields on the left, the picture of the points on the right: the
    // page fits the window at every step.
    auto* steps = new QVBoxLayout;
    QLabel* title = label(this, "Label23", "Настройка прибора");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    steps->addWidget(title);
    steps->addLayout(sentenceRow({label(this, "Label48", "1. Переключите прибор в положение "),
                                  label(this, "Label55", "максимальной чувствительности")}));
    steps->addWidget(label(this, "Label14", "2. Измерьте показания точек"));
    steps->addLayout(sentenceRow(
        {label(this, "Label57", "указанных на рисунке и введите "), label(this, "Label58", "их в поля ниже")}));
    steps->addWidget(label(this, "Label56", "(точки показаны на рисунке)"));

    const char* names[] = {"SpinEdit1", "SpinEdit2", "SpinEdit3", "SpinEdit4"};
    // Field i is reported as number i + 1, so the calibration sees the fields as 1 to 4.
    for (int i = 0; i < 4; ++i) {
        m_fields[size_t(i)] = spinField(names[i]);
        connect(m_fields[size_t(i)], &QSpinBox::valueChanged, this,
                [this, i](int value) { fieldChanged(i + 1, value); });
    }
    steps->addLayout(fieldPair(0));

    QLabel* lower = label(this, "Label20", "Уменьшите чувствительность");
    QLabel* step = label(this, "Label59", "прибора на одну позицию");
    QLabel* again = label(this, "Label60", "Опять измерьте показания");
    QLabel* enter = label(this, "Label61", "и введите их в поля.");
    // This assignment must come before fieldPair(2), which appends the captions of fields 3 and 4
    // to m_step2; assigning afterwards would drop them. fieldPair(0) appends nothing.
    m_step2 = {lower, step, again, enter, m_fields[2], m_fields[3]};
    steps->addLayout(sentenceRow({lower, step}));
    steps->addLayout(sentenceRow({again, enter}));
    steps->addLayout(fieldPair(2));

    m_minimal = {label(this, "Label26", "Переключите прибор в режим"),
                 label(this, "Label62", "минимальной чувствительности")};
    m_ready = {label(this, "Label21", "Прибор готов к работе,"), label(this, "Label63", "нажмите кнопку \"Далее\"")};
    steps->addLayout(sentenceRow({m_minimal[0], m_minimal[1]}));
    steps->addLayout(sentenceRow({m_ready[0], m_ready[1]}));
    steps->addStretch();

    m_image = named<QLabel>(this, "Image1");
    m_image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* columns = new QHBoxLayout;
    columns->addLayout(steps, 1);
    columns->addWidget(m_image);

    auto* buttons = new QHBoxLayout;
    m_back = named<QPushButton>(this, "Button5", QStringLiteral("Назад"));
    m_next = named<QPushButton>(this, "Button4", QStringLiteral("Далее"));
    buttons->addWidget(m_back);
    buttons->addStretch();
    buttons->addWidget(m_next);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    // Applies the calibration's starting view before the page is first shown.
    showState();
}

// Example: first = 2 places fields 2 and 3 with their captions in one row and also adds both
// captions to m_step2, because their index is at least 2.
QLayout* CalibrationPage::fieldPair(int first)
{
    auto* row = new QHBoxLayout;
    for (int i = first; i < first + 2; ++i) {
        QSpinBox* field = m_fields[size_t(i)];
        // The captions are found by the object names in kFieldLabels; setBuddy ties each caption
        // to its field.
        auto* caption = named<QLabel>(this, kFieldLabels[i]);
        caption->setBuddy(field);
        if (i >= 2)
            m_step2.push_back(caption);
        row->addWidget(caption);
        row->addWidget(field);
    }
    row->addStretch();
    return row;
}

void CalibrationPage::fieldChanged(int field, int value)
{
    // The calibration records the change first, so showState reads the view that results from it.
    m_calibration.setValue(field, value);
    showState();
}

void CalibrationPage::enter()
{
    m_calibration.enter();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // The blocker keeps these writes out of fieldChanged, so the calibration is not fed its
        // own values back; showState then applies the view once.
        const QSignalBlocker block(m_fields[i]);
        m_fields[i]->setValue(m_calibration.value(int(i) + 1));
    }
    showState();
}

void CalibrationPage::showState()
{
    // Each group follows one flag of the view: step2, ready and minimal.
    const Calibration::View& view = m_calibration.view();
    for (QWidget* w : m_step2)
        w->setVisible(view.step2);
    for (QLabel* l : m_ready)
        l->setVisible(view.ready);
    for (QLabel* l : m_minimal)
        l->setVisible(view.minimal);
}

// A file that cannot be loaded gives a null pixmap, so the label then shows nothing.
void CalibrationPage::setPicture(const QString& file) { m_image->setPixmap(QPixmap(file)); }
