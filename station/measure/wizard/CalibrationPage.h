#pragma once

#include "station/measure/readings/Calibration.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QLayout;
class QPushButton;
class QSpinBox;

// The page "Настройка прибора": the four number fields and the instruction labels, shown as the
// calibration logic decides. Values change only by the spin buttons or the arrow keys, one step
// at a time, so every step runs the change handler.
class CalibrationPage : public QWidget {
    Q_OBJECT

public:
    explicit CalibrationPage(QWidget* parent = nullptr);

    Calibration& calibration() { return m_calibration; }
    // Entering the page: the flag and the fields back to 0, each change handled.
    void enter();
    // The picture of the points to measure.
    void setPicture(const QString& file);

    // The captions of the four fields, by object name; their texts come from the language file.
    static constexpr const char* kFieldLabels[4] = {"CalibrationPoint1", "CalibrationPoint2", "CalibrationPoint1Again",
                                                    "CalibrationPoint2Again"};

    QPushButton* nextButton() const { return m_next; }
    QPushButton* backButton() const { return m_back; }

private:
    QSpinBox* spinField(const char* name);
    // The captions and fields first and first + 1 in one row.
    QLayout* fieldPair(int first);
    void fieldChanged(int field, int value);
    void showState();

    Calibration m_calibration;
    QLabel* m_image;
    std::array<QSpinBox*, 4> m_fields{};
    std::vector<QWidget*> m_step2;
    std::vector<QLabel*> m_ready;
    std::vector<QLabel*> m_minimal;
    QPushButton* m_next;
    QPushButton* m_back;
};
