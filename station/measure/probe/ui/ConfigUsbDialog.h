#pragma once

#include <QDialog>
#include <QTimer>

class DataModule;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// TConfigUsb: starts the adapter's installer, waits for it, then asks the operator to re-plug
// the probe and searches for its port; from the fifth failed search a manual choice is offered.
// The chosen port name goes into the measurement page's port setting.
class ConfigUsbDialog : public QDialog {
    Q_OBJECT
public:
    ConfigUsbDialog(DataModule& station, QString& portSetting, QWidget* parent = nullptr);

    void startDriverInstall();
    void advanceProgress();
    void findPort();
    void choosePort(int index);
    void closeDialog();

    int attempts() const { return m_attempts; }
    QTimer& timer() { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void applyTexts();
    void showStage(bool waiting, bool manual);

    DataModule& m_data;
    QString& m_portSetting;
    QTimer m_timer;
    int m_attempts = 0;
    QProgressBar* m_progress;
    QLabel* m_wait;
    QLabel* m_lines[3];
    QLabel* m_choose;
    QPushButton* m_search;
    QPushButton* m_close;
    QComboBox* m_ports;
};
