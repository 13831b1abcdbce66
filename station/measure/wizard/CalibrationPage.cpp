#include "station/measure/wizard/CalibrationPage.h"

#include "station/measure/wizard/NamedControls.h"

#include <QGridLayout>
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, "Label23", "Настройка прибора"));
    auto* step1 = new QHBoxLayout;
    step1->addWidget(label(this, "Label48", "1. Переключите прибор в положение "));
    step1->addWidget(label(this, "Label55", "максимальной чувствительности"));
    layout->addLayout(step1);
    layout->addWidget(label(this, "Label14", "2. Измерьте показания точек"));
    layout->addWidget(label(this, "Label57", "указанных на рисунке и введите "));
    layout->addWidget(label(this, "Label58", "их в поля ниже"));
    layout->addWidget(label(this, "Label56", "(точки показаны на рисунке)"));
    m_image = named<QLabel>(this, "Image1");
    layout->addWidget(m_image);

    auto* fields = new QGridLayout;
    const char* names[] = {"SpinEdit1", "SpinEdit2", "SpinEdit3", "SpinEdit4"};
    for (int i = 0; i < 4; ++i) {
        m_fields[size_t(i)] = spinField(names[i]);
        connect(m_fields[size_t(i)], &QSpinBox::valueChanged, this,
                [this, i](int value) { fieldChanged(i + 1, value); });
    }
    fields->addWidget(m_fields[0], 0, 0);
    fields->addWidget(m_fields[1], 0, 1);

    auto* step2 = new QVBoxLayout;
    for (auto [name, text] :
         {std::pair{"Label20", "Уменьшите чувствительность"}, std::pair{"Label59", "прибора на одну позицию"},
          std::pair{"Label60", "Опять измерьте показания"}, std::pair{"Label61", "и введите их в поля."}}) {
        QLabel* l = label(this, name, text);
        step2->addWidget(l);
        m_step2.push_back(l);
    }
    m_step2.push_back(m_fields[2]);
    m_step2.push_back(m_fields[3]);
    fields->addLayout(step2, 1, 0, 1, 2);
    fields->addWidget(m_fields[2], 2, 0);
    fields->addWidget(m_fields[3], 2, 1);
    layout->addLayout(fields);

    m_minimal = {label(this, "Label26", "Переключите прибор в режим"),
                 label(this, "Label62", "минимальной чувствительности")};
    m_ready = {label(this, "Label21", "Прибор готов к работе,"), label(this, "Label63", "нажмите кнопку \"Далее\"")};
    for (QLabel* l : m_minimal)
        layout->addWidget(l);
    for (QLabel* l : m_ready)
        layout->addWidget(l);

    auto* buttons = new QHBoxLayout;
    m_back = named<QPushButton>(this, "Button5", QStringLiteral("Назад"));
    m_next = named<QPushButton>(this, "Button4", QStringLiteral("Далее"));
    buttons->addWidget(m_back);
    buttons->addStretch();
    buttons->addWidget(m_next);
    layout->addStretch();
    layout->addLayout(buttons);
    showState();
}

void CalibrationPage::fieldChanged(int field, int value)
{
    m_calibration.setValue(field, value);
    showState();
}

void CalibrationPage::enter()
{
    m_calibration.enter();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QSignalBlocker block(m_fields[i]);
        m_fields[i]->setValue(m_calibration.value(int(i) + 1));
    }
    showState();
}

void CalibrationPage::showState()
{
    const Calibration::View& view = m_calibration.view();
    for (QWidget* w : m_step2)
        w->setVisible(view.step2);
    for (QLabel* l : m_ready)
        l->setVisible(view.ready);
    for (QLabel* l : m_minimal)
        l->setVisible(view.minimal);
}

void CalibrationPage::setPicture(const QString& file) { m_image->setPixmap(QPixmap(file)); }
