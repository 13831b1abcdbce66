#pragma once

#include <QString>
#include <QWidget>

class DataModule;
class MeasurementGrid;
class MeasurementModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class RoundIndicator;

// TabSheet3 "Измерения": the grid GLIzm, the picture im_I and hint Label64 of the point to
// measure, the hand buttons SpeedButton1/SpeedButton2, "Далее" (Button6), and the probe's
// controls (Shape1, CheckBox4, Button3, Label68, Label69, Label70), hidden until the probe
// link shows them.
class MeasurementPage : public QWidget {
    Q_OBJECT

public:
    MeasurementPage(DataModule& data, MeasurementModel& model, QWidget* parent = nullptr);

    MeasurementGrid* grid() const { return m_grid; }
    QPushButton* nextButton() const { return m_next; }
    bool leftHand() const;
    // The picture file shown in im_I (empty before the first).
    const QString& pictureFile() const { return m_pictureFile; }

    // Moves the dataset to its first row, focuses the grid on point I and refreshes the picture.
    void startAtFirstPoint();
    // Down the column, then to the first row of the next point; after the last cell the focus
    // goes to "Далее". False when the focus went on or the value limit kept the row.
    bool nextCell();
    // Whether "Далее" is the focus of its window, also while another window is active.
    bool nextHasFocus() const;

    // The probe's display: found shows the ready text and the prompts switch with a green lamp,
    // otherwise the driver button and its hint with a red lamp.
    void showProbePort(bool found);
    // The lamp Shape1: red while the probe touches a point, green when it is free.
    void setContact(bool contact);
    bool promptsOn() const;

public slots:
    // Picture and hint of the selected column and hand; false when the picture could not be read.
    bool GLizmColEnter();
    void GLIzmKeyDown(int key);
    void SpeedButton1Click() { GLizmColEnter(); }
    void SpeedButton2Click() { GLizmColEnter(); }

private:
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
};
