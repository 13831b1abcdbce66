/*
 * Builds the measurement page and drives the walk through the reading cells. The grid's key hook
 * sends Enter to nextCell, which asks the ReadingWalk for the next cell and moves there with goTo;
 * repeatReading steps back to the last filled cell and clears it. Each cell change refreshes the
 * position line, and each column entered also updates the point's picture and hint. The probe
 * widgets stay hidden until showProbePort; after that, state, trace and reading quality arrive
 * through showProbeState, showTrace and noteReading. startAtFirstPoint resets the walk and labels
 * before a round of readings.
 */
#include "station/measure/wizard/MeasurementPage.h"

#include "station/data/DataModule.h"
#include "station/measure/readings/MeasurementModel.h"
#include "station/measure/readings/PointGuide.h"
#include "station/measure/wizard/MeasurementGrid.h"
#include "station/measure/wizard/NamedControls.h"
#include "station/measure/wizard/ProbeTraceView.h"
#include "station/measure/wizard/RoundIndicator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

MeasurementPage::MeasurementPage(DataModule& station, MeasurementModel& model, QWidget* parent)
    : QWidget(parent), m_data(station), m_model(model)
{
    setObjectName(QStringLiteral("TabSheet3"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(named<QLabel>(this, "Label24", QStringLiteral("Измерения")));
    m_grid = new MeasurementGrid(model, this);
    // Enter advances the walk, and any key refreshes the point guide.
    m_grid->keyDown = [this](int key) { gridKeyPressed(key); };
    m_grid->columnEntered = [this] { showPointGuide(); };
    left->addWidget(m_grid);

    auto* probe = new QHBoxLayout;
    m_shape = named<RoundIndicator>(this, "Shape1");
    m_shape->setFixedSize(24, 24);
    probe->addWidget(m_shape);
    m_prompts = named<QCheckBox>(this, "CheckBox4");
    m_prompts->setChecked(true);
    probe->addWidget(m_prompts);
    probe->addWidget(named<QLabel>(this, "Label69", QStringLiteral("Щуп готов для измерений")));
    probe->addWidget(named<QLabel>(this, "Label68", QStringLiteral("Для нормальной работы USB щупа,")));
    probe->addWidget(named<QLabel>(this, "Label70"));
    probe->addWidget(named<QPushButton>(this, "Button3", QStringLiteral("Установить драйвер")));
    // These six widgets stay hidden until showProbePort decides which of them fit the probe found;
    // findChild finds them by the object names that named gives them.
    for (const char* name : {"Shape1", "CheckBox4", "Label69", "Label68", "Label70", "Button3"})
        findChild<QWidget*>(QLatin1String(name))->hide();
    left->addLayout(probe);

    auto* state = new QHBoxLayout;
    m_stateLamp = named<RoundIndicator>(this, "ProbeStateLamp");
    m_stateLamp->setFixedSize(16, 16);
    state->addWidget(m_stateLamp);
    m_state = named<QLabel>(this, "ProbeState");
    state->addWidget(m_state, 1);
    left->addLayout(state);
    m_trace = named<ProbeTraceView>(this, "ProbeTrace");
    left->addWidget(m_trace);
    // The state lamp, state text and trace appear only after showProbePort.
    for (QWidget* w : std::initializer_list<QWidget*>{m_stateLamp, m_state, m_trace})
        w->hide();
    m_note = named<QLabel>(this, "ReadingNote");
    m_note->setWordWrap(true);
    left->addWidget(m_note);
    m_repeat = named<QPushButton>(this, "RepeatReading");
    // With no focus, clicking the button leaves focus on the grid or on Next, so nextHasFocus in
    // repeatReading still sees where the operator was.
    m_repeat->setFocusPolicy(Qt::NoFocus);
    connect(m_repeat, &QPushButton::clicked, this, &MeasurementPage::repeatReading);
    auto* repeatKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this, this, [this] { repeatReading(); });
    // Ctrl+Z works while the focus is anywhere inside the page.
    repeatKey->setContext(Qt::WidgetWithChildrenShortcut);
    m_stationValues = named<QCheckBox>(this, "StationValues");
    m_stationValues->hide();
    // The checkbox switches the grid's second line of station values directly.
    connect(m_stationValues, &QCheckBox::toggled, m_grid, &MeasurementGrid::setStationValues);
    auto* repeatRow = new QHBoxLayout;
    repeatRow->addWidget(m_repeat);
    repeatRow->addStretch(1);
    repeatRow->addWidget(m_stationValues);
    left->addLayout(repeatRow);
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
    // Only one hand can be chosen; the left hand is chosen at the start.
    hands->setExclusive(true);
    m_left->setChecked(true);
    connect(m_left, &QToolButton::clicked, this, &MeasurementPage::leftHandChosen);
    connect(m_right, &QToolButton::clicked, this, &MeasurementPage::rightHandChosen);
    auto* handRow = new QHBoxLayout;
    handRow->addWidget(m_left);
    handRow->addWidget(m_right);
    right->addLayout(handRow);
    m_position = named<QLabel>(this, "ProbePosition");
    QFont bold = m_position->font();
    bold.setBold(true);
    m_position->setFont(bold);
    m_position->setWordWrap(true);
    right->addWidget(m_position);
    right->addWidget(m_picture, 1);
    right->addWidget(m_hint);
    m_next = named<QPushButton>(this, "Button6", QStringLiteral("Далее"));
    right->addWidget(m_next);
    layout->addLayout(right, 2);
    // Every change of the current cell, including changes made by code, updates the position line.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updatePosition(); });
}

// Read once per language: the operator's language is fixed at login.
const LanguageTexts& MeasurementPage::texts() const
{
    // The texts are loaded on first use and loaded again only when the session's language differs
    // from the one they were read for.
    if (!m_texts || m_textsLang != m_data.lang) {
        m_texts = LanguageTexts::load(m_data.session().folder(), m_data.lang);
        m_textsLang = m_data.lang;
    }
    return *m_texts;
}

// A key missing from the language file gives LanguageTexts::kMessageMissing.
QString MeasurementPage::text(const QString& key) const { return texts().text(key, LanguageTexts::kMessageMissing); }

void MeasurementPage::updatePosition()
{
    const ReadingWalk::Cell cell = currentCell();
    m_position->setText(pointguide::positionLine(texts(), cell.column, cell.row, leftHand(),
                                                 m_model.headerData(cell.column, Qt::Horizontal).toString()));
}

bool MeasurementPage::leftHand() const { return m_left->isChecked(); }

// Returns false only when the picture cannot be loaded, after showing an error. A column with no
// guide returns true and keeps the previous picture and hint.
bool MeasurementPage::showPointGuide()
{
    updatePosition();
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

ReadingWalk::Cell MeasurementPage::currentCell() const { return {m_model.currentRow(), m_grid->selectedColumn()}; }

bool MeasurementPage::goTo(const ReadingWalk::Cell& cell)
{
    // If the model refuses the row, neither the column nor the frame changes.
    if (!m_model.setCurrentRow(cell.row))
        return false;
    // selectColumn does not fire columnEntered, so callers of goTo show the point guide
    // themselves.
    if (m_grid->selectedColumn() != cell.column)
        m_grid->selectColumn(cell.column);
    m_grid->setNextCellShown(true);
    return true;
}

// The row-number column is walked as the points are, but holds no reading to repeat.
bool MeasurementPage::nextCell()
{
    const ReadingWalk::Cell here = currentCell();
    const auto next = m_walk.next(here);
    // A failed move returns before filled(), so the walk does not count the cell as filled.
    if (next && !goTo(*next))
        return false;
    // Only point columns are recorded as filled; column 0 holds no reading.
    if (here.column >= 1)
        m_walk.filled(here);
    // With no next cell, focus goes to Next and the frame is hidden; false tells the key handler
    // not to refresh the guide.
    if (next)
        return true;
    m_next->setFocus();
    m_grid->setNextCellShown(false);
    return false;
}

// A repeat from "Далее" (the grid complete) ends there again once the cell is filled.
bool MeasurementPage::repeatReading()
{
    const auto cell = m_walk.lastFilled();
    // Nothing filled yet means there is nothing to repeat.
    if (!cell)
        return false;
    // Where the walk resumes after the repeat: nowhere when Next had focus, so refilling ends at
    // Next again; otherwise at the cell the operator is on.
    const std::optional<ReadingWalk::Cell> current =
        nextHasFocus() ? std::nullopt : std::optional<ReadingWalk::Cell>(currentCell());
    if (!goTo(*cell))
        return false;
    m_walk.repeat(current);
    // goTo has just made cell->row the model's current row, so this clears the repeated cell to 0
    // along with its note.
    m_model.setReading(cell->column, 0);
    m_model.setNote(cell->row, cell->column, QString());
    m_note->clear();
    m_grid->setFocus();
    showPointGuide();
    return true;
}

void MeasurementPage::gridKeyPressed(int key)
{
    // Any key other than Enter refreshes the guide. Enter refreshes it only when the walk moved
    // on.
    if (!MeasurementGrid::isEnter(key) || nextCell())
        showPointGuide();
}

void MeasurementPage::startAtFirstPoint()
{
    m_walk.reset();
    m_model.clearNotes();
    m_note->clear();
    // The texts are set at each start because texts() may have been reloaded for another language.
    m_repeat->setText(text(QStringLiteral("probe_repeat")));
    m_repeat->setAccessibleName(m_repeat->text());
    m_trace->setAccessibleName(text(QStringLiteral("probe_trace")));
    m_stateLamp->setAccessibleName(text(QStringLiteral("probe_state")));
    m_stationValues->setText(text(QStringLiteral("probe_station_values")));
    // The station-values checkbox is shown only when the session's usb value is 1.
    m_stationValues->setVisible(m_data.usb == 1);
    // If first() fails, the grid is left with no focus, no selected column and no guide.
    if (!m_model.first())
        return;
    m_grid->setNextCellShown(true);
    m_grid->setFocus();
    // The walk starts at column 1, the first point, skipping the row-number column.
    m_grid->selectColumn(1);
    showPointGuide();
}

// Asks the page's window which widget holds focus within it.
bool MeasurementPage::nextHasFocus() const { return m_next->window()->focusWidget() == m_next; }

void MeasurementPage::showProbePort(bool found)
{
    for (const char* name : {"Button3", "Label68", "Label70"})
        findChild<QWidget*>(QLatin1String(name))->setVisible(!found);
    findChild<QWidget*>(QStringLiteral("Label69"))->setVisible(found);
    m_prompts->setVisible(found);
    m_shape->show();
    // Without a port the contact lamp starts red; with one it starts green.
    setContact(!found);
    for (QWidget* w : std::initializer_list<QWidget*>{m_stateLamp, m_state, m_trace})
        w->show();
}

void MeasurementPage::setContact(bool contact) { m_shape->setColour(contact ? QColor(255, 0, 0) : QColor(0, 128, 0)); }

bool MeasurementPage::promptsOn() const { return m_prompts->isChecked(); }

namespace {
struct StateLook {
    const char* key;
    QColor colour;
};

// Maps each monitor state to a text key and a lamp colour; a value outside the enum falls through
// to the closed look.
StateLook look(ContactMonitor::State state)
{
    switch (state) {
    case ContactMonitor::State::PortClosed: return {"probe_state_closed", QColor(128, 128, 128)};
    case ContactMonitor::State::NoData: return {"probe_state_nodata", QColor(255, 165, 0)};
    case ContactMonitor::State::Free: return {"probe_state_free", QColor(0, 128, 0)};
    case ContactMonitor::State::Contact: return {"probe_state_contact", QColor(255, 0, 0)};
    case ContactMonitor::State::Taken: return {"probe_state_taken", QColor(0, 90, 220)};
    }
    return {"probe_state_closed", QColor(128, 128, 128)};
}
} // namespace

void MeasurementPage::showProbeState(ContactMonitor::State state)
{
    const StateLook l = look(state);
    m_stateLamp->setColour(l.colour);
    m_state->setText(text(QLatin1String(l.key)));
}

void MeasurementPage::showTrace(const QList<QPointF>& points, qint64 nowMs)
{
    // The trace view receives the points together with the monitor's trace span and the current
    // time.
    m_trace->setTrace(points, ContactMonitor::kTraceMs, nowMs);
}

void MeasurementPage::noteReading(const ContactMonitor::Quality& quality, const ContactMonitor::Limits& limits)
{
    const ReadingWalk::Cell cell = currentCell();
    const ContactMonitor::Verdict verdict = ContactMonitor::judge(quality, limits);
    // A good reading clears the cell's note and the label, so a repeat that succeeds removes an
    // earlier warning.
    if (verdict == ContactMonitor::Verdict::Good) {
        m_model.setNote(cell.row, cell.column, QString());
        m_note->clear();
        return;
    }
    QString note = text(verdict == ContactMonitor::Verdict::Short ? QStringLiteral("probe_short")
                                                                  : QStringLiteral("probe_unstable"));
    // The placeholders are filled from the current cell and the quality. For example, the first
    // row with a spread of 0.034 gives {n} = 1 and {spread} = 3.4.
    note.replace(QStringLiteral("{point}"), m_model.headerData(cell.column, Qt::Horizontal).toString())
        .replace(QStringLiteral("{n}"), QString::number(cell.row + 1))
        .replace(QStringLiteral("{packets}"), QString::number(quality.packets))
        .replace(QStringLiteral("{spread}"), QString::number(quality.spread * 100, 'f', 1));
    // The note is stored on the cell that was read and is also shown under the grid.
    m_model.setNote(cell.row, cell.column, note);
    m_note->setText(note);
}
