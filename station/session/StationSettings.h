#pragma once

#include <QString>

// The station's settings file base/tavrix.ini, shared with the updater. Every access opens,
// reads or writes and closes the file: the updater may change it between two uses.
class StationSettings {
public:
    explicit StationSettings(const QString& programFolder);

    QString path() const { return m_path; }

    // What the login dialog shows when it opens.
    QString user() const;
    QString lang() const; // trimmed, lower case; "ru" when missing
    bool usbTicked() const;
    QStringList languages() const; // "l1".."l<ln>" of section "lang"

    // What a login attempt writes first, then reads back.
    void storeLogin(const QString& user, const QString& lang, bool usb) const;
    int usb() const;
    QString version() const; // "Null" when missing
    int preferredServer() const; // -1 when missing

    void storeOperator(int operatorId) const;
    // Rewrites the language list; keys beyond the new count stay as they are.
    void storeLanguages(const QStringList& codes) const;

private:
    QString m_path;
};
