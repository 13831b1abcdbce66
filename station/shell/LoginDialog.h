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
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(DataModule& station, QWidget* parent = nullptr);

    // Fills the dialog from the settings file; runs once, when the dialog is first shown.
    void fillFromSettings();
    void languageChosen();
    void logIn();
    void cancel();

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
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_loginLabel;
    QLabel* m_passwordLabel;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QCheckBox* m_checkUsb;
    QComboBox* m_lang;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_status;
};
