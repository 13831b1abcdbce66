#include "station/measure/wizard/MeasurementPage.h"

#include "station/data/DataModule.h"
#include "station/measure/readings/MeasurementModel.h"
#include "station/measure/readings/PointGuide.h"
#include "station/measure/wizard/MeasurementGrid.h"
#include "station/measure/wizard/NamedControls.h"
#include "station/measure/wizard/RoundIndicator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

MeasurementPage::MeasurementPage(DataModule& data, MeasurementModel& model, QWidget* parent)
    : QWidget(parent), m_data(data), m_model(model)
{
    setObjectName(QStringLiteral("TabSheet3"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(named<QLabel>(this, "Label24", QStringLiteral("Измерения")));
    m_grid = new MeasurementGrid(model, this);
    m_grid->keyDown = [this](int key) { GLIzmKeyDown(key); };
    m_grid->columnEntered = [this] { GLizmColEnter(); };
    left->addWidget(m_grid);

    auto* probe = new QHBoxLayout;
    m_shape = named<RoundIndicator>(this, "Shape1");
    m_shape->setFixedSize(24, 24);
    probe->addWidget(m_shape);
    m_prompts = named<QCheckBox>(this, "CheckBox4");
    m_prompts->setChecked(true);
    probe->addWidget(m_prompts);
    probe->addWidget(named<QLabel>(this, "Label69", QStringLiteral("Щуп готов для измерений")));
    probe->addWidget(named<QLabel>(this, "Label68", QStringLiteral("Для номальной роботы USB щупа,")));
    probe->addWidget(named<QLabel>(this, "Label70"));
    probe->addWidget(named<QPushButton>(this, "Button3", QStringLiteral("Установить драйвер")));
    for (const char* name : {"Shape1", "CheckBox4", "Label69", "Label68", "Label70", "Button3"})
        findChild<QWidget*>(QLatin1String(name))->hide();
    left->addLayout(probe);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    m_picture = named<QLabel>(this, "im_I");
    m_picture->setAlignment(Qt::AlignCenter);
    m_hint = named<QLabel>(this, "Label64");
    m_hint->setWordWrap(true);
    m_left = named<QToolButton>(this, "SpeedButton1", QStringLiteral("Левая рука"));
    m_right = named<QToolButton>(this, "SpeedButton2", QStringLiteral("Правая рука"));
    auto* hands = new QButtonGroup(this);
    for (QToolButton* b : {m_left, m_right}) {
        b->setCheckable(true);
        hands->addButton(b);
    }
    hands->setExclusive(true);
    m_left->setChecked(true);
    connect(m_left, &QToolButton::clicked, this, &MeasurementPage::SpeedButton1Click);
    connect(m_right, &QToolButton::clicked, this, &MeasurementPage::SpeedButton2Click);
    auto* handRow = new QHBoxLayout;
    handRow->addWidget(m_left);
    handRow->addWidget(m_right);
    right->addLayout(handRow);
    right->addWidget(m_picture, 1);
    right->addWidget(m_hint);
    m_next = named<QPushButton>(this, "Button6", QStringLiteral("Далее"));
    right->addWidget(m_next);
    layout->addLayout(right, 2);
}

bool MeasurementPage::leftHand() const { return m_left->isChecked(); }

bool MeasurementPage::GLizmColEnter()
{
    const auto guide = pointguide::forColumn(m_grid->selectedColumn(), leftHand());
    if (!guide)
        return true;
    const QString file = m_data.path(QStringLiteral("img/") + guide->picture);
    QPixmap picture;
    if (!picture.load(file)) {
        m_data.dialogs().error(QStringLiteral("Cannot open file \"%1\"").arg(QDir::toNativeSeparators(file)));
        return false;
    }
    m_picture->setPixmap(picture);
    m_pictureFile = guide->picture;
    m_hint->setText(m_data.session().u(guide->hint));
    return true;
}

bool MeasurementPage::nextCell()
{
    const int column = m_grid->selectedColumn();
    if (m_model.currentId() != 5)
        return m_model.setCurrentRow(m_model.currentRow() + 1);
    if (column == 14) {
        m_next->setFocus();
        return false;
    }
    if (!m_model.first())
        return false;
    m_grid->selectColumn(column + 1);
    return true;
}

void MeasurementPage::GLIzmKeyDown(int key)
{
    if (!MeasurementGrid::isEnter(key) || nextCell())
        GLizmColEnter();
}

void MeasurementPage::startAtFirstPoint()
{
    if (!m_model.first())
        return;
    m_grid->setFocus();
    m_grid->selectColumn(1);
    GLizmColEnter();
}

bool MeasurementPage::nextHasFocus() const { return m_next->window()->focusWidget() == m_next; }

void MeasurementPage::showProbePort(bool found)
{
    for (const char* name : {"Button3", "Label68", "Label70"})
        findChild<QWidget*>(QLatin1String(name))->setVisible(!found);
    findChild<QWidget*>(QStringLiteral("Label69"))->setVisible(found);
    m_prompts->setVisible(found);
    m_shape->show();
    setContact(!found);
}

void MeasurementPage::setContact(bool contact) { m_shape->setColour(contact ? QColor(255, 0, 0) : QColor(0, 128, 0)); }

bool MeasurementPage::promptsOn() const { return m_prompts->isChecked(); }
