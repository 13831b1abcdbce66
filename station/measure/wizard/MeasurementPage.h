#pragma once

#include "common/LanguageTexts.h"
#include "station/measure/probe/ContactMonitor.h"
#include "station/measure/readings/ReadingWalk.h"

#include <QString>
#include <QWidget>
#include <optional>

class DataModule;
class MeasurementGrid;
class MeasurementModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class ProbeTraceView;
class RoundIndicator;

// The page "Измерения": the measurement grid, the picture and hint of the point to
// measure, the two hand buttons, "Далее", and the probe's controls (lamp, prompts switch,
// driver button and port labels), hidden until the probe link shows them. Above the picture the operator reads where the walk stands; the next cell is
// framed in the grid, and the last reading can be repeated (RepeatReading, Ctrl+Z). With the
// probe the page also shows what the probe does: its state in words beside a lamp of its own
// (ProbeStateLamp, ProbeState), a trace of its recent values (ProbeTrace) and a note on a
// doubtful contact (ReadingNote), and in USB mode the grid can show the station's values
// beside the raw ones (StationValues).
class MeasurementPage : public QWidget {
    Q_OBJECT

public:
    MeasurementPage(DataModule& station, MeasurementModel& model, QWidget* parent = nullptr);

    MeasurementGrid* grid() const { return m_grid; }
    QPushButton* nextButton() const { return m_next; }
    bool leftHand() const;
    // The picture file of the point shown (empty before the first).
    const QString& pictureFile() const { return m_pictureFile; }

    // Moves the dataset to its first row, focuses the grid on point I and refreshes the picture.
    void startAtFirstPoint();
    // Down the column, then to the first row of the next point, or back to a repeated cell and
    // then to where the walk had got to; after the last cell the focus goes to "Далее". False
    // when the focus went on or the value limit kept the row.
    bool nextCell();
    // Clears the last reading the walk filled and makes its cell the next one; false when there
    // is none or the value limit kept the row.
    bool repeatReading();
    // Whether "Далее" is the focus of its window, also while another window is active.
    bool nextHasFocus() const;

    // The probe's display: found shows the ready text and the prompts switch with a green lamp,
    // otherwise the driver button and its hint with a red lamp.
    void showProbePort(bool found);
    // The contact lamp: red while the probe touches a point, green when it is free.
    void setContact(bool contact);
    bool promptsOn() const;

    // What the probe does, in words and colour.
    void showProbeState(ContactMonitor::State state);
    void showTrace(const QList<QPointF>& points, qint64 nowMs);
    // The reading just stored in the current cell came from a contact of this quality: a short or
    // unstable one is noted on its cell and announced.
    void noteReading(const ContactMonitor::Quality& quality, const ContactMonitor::Limits& limits);
    // A text of the operator's language from the language file.
    QString text(const QString& key) const;

public slots:
    // Picture and hint of the selected column and hand; false when the picture could not be read.
    bool showPointGuide();
    void gridKeyPressed(int key);
    void leftHandChosen() { showPointGuide(); }
    void rightHandChosen() { showPointGuide(); }

private:
    const LanguageTexts& texts() const;
    ReadingWalk::Cell currentCell() const;
    bool goTo(const ReadingWalk::Cell& cell);
    void updatePosition();

    DataModule& m_data;
    MeasurementModel& m_model;
    MeasurementGrid* m_grid;
    QLabel* m_picture;
    QLabel* m_hint;
    QToolButton* m_left;
    QToolButton* m_right;
    QPushButton* m_next;
    RoundIndicator* m_shape;
    QCheckBox* m_prompts;
    QString m_pictureFile;
    QLabel* m_position;
    QPushButton* m_repeat;
    RoundIndicator* m_stateLamp;
    QLabel* m_state;
    ProbeTraceView* m_trace;
    QLabel* m_note;
    QCheckBox* m_stationValues;
    ReadingWalk m_walk;
    mutable std::optional<LanguageTexts> m_texts;
    mutable QString m_textsLang;
};
