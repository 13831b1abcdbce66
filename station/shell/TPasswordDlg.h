#pragma once

#include "station/session/InterfaceTexts.h"

#include <QDialog>

class DataModule;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: login name, password, language and probe mode; OK runs a login attempt
// and closes the dialog once the operator is admitted.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(DataModule& data, QWidget* parent = nullptr);

    // Fills the dialog from the settings file; runs once, when the dialog is first shown.
    void FormActivate();
    void RzComboBox1Change();
    void OKBtnClick();
    void CancelBtnClick();

    // The program file described to the central server (the running program by default).
    void setExecutable(const QString& path) { m_executable = path; }
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void loadTexts();
    void showStatus(const QString& text);

    DataModule& m_data;
    LoginTexts m_texts;
    QString m_executable;
    bool m_activated = false;
    QLabel* m_label7;
    QLabel* m_label6;
    QLabel* m_label2;
    QLabel* m_label1;
    QLineEdit* m_edit1;
    QLineEdit* m_password;
    QCheckBox* m_checkUsb;
    QComboBox* m_lang;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_status;
};
