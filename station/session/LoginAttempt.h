#pragma once

#include "station/session/InterfaceTexts.h"

#include <QString>
#include <functional>

class DataModule;

// What the operator typed into the login dialog.
struct LoginInput {
    QString user;
    QString password;
    QString lang;
    bool usb = false;
};

// One press of the login dialog's OK button: settings written first, the local database
// started, the central server chosen and its web host checked, the operator looked up in
// `posred` with the enciphered password, and on exactly one row the operator marked online
// with a description of this installation.
class LoginAttempt {
public:
    enum class Outcome {
        LoggedIn,
        SiteUnreachable,  // v5
        NoSingleOperator, // v4: wrong name or password, or more than one row
        AlreadyRunning,   // U26: another station works on this program folder
        Failed,           // a database error, already shown in a message box
    };
    using StatusSink = std::function<void(const QString&)>;

    LoginAttempt(DataModule& data, const LoginTexts& texts, StatusSink status);

    // The program file whose size and date go into the installation description.
    void setExecutable(const QString& path) { m_executable = path; }

    Outcome run(const LoginInput& input);

    // "<folder>|размер-<KiB> Кб|дата файла-<date>|верс в ini файле-<ver>|номер сервера-<n>".
    static QString installationDescription(const QString& folder, const QString& executable, const QString& version,
                                           const QString& serverNumber);
    // The executable's last-write time as "yyyyMMdd HHmm" ("неизв" when it cannot be read).
    static QString executableDate(const QString& executable);

private:
    Outcome attempt(const LoginInput& input);
    void status(const QString& text) const;

    DataModule& m_data;
    LoginTexts m_texts;
    StatusSink m_status;
    QString m_executable;
};
