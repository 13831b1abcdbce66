#pragma once

#include "common/DbConnection.h"

#include <QSize>
#include <QString>

// The station's settings file base/tavrix.ini, the one reader and writer of its keys for the
// station, the updater and the tool. Every access opens, reads or writes and closes the file:
// the other program may change it between two uses.
class StationSettings {
public:
    explicit StationSettings(const QString& programFolder);

    QString path() const { return m_path; }
    // No file: the station has not been installed yet.
    bool exists() const;

    // What the login dialog shows when it opens.
    QString user() const;
    QString lang() const; // trimmed, lower case; "ru" when missing
    bool usbTicked() const;
    QStringList languages() const; // "l1".."l<ln>" of section "lang"

    // What a login attempt writes first, then reads back.
    void storeLogin(const QString& user, const QString& lang, bool usb) const;
    int usb() const;
    QString version() const;     // "Null" when missing
    int preferredServer() const; // -1 when missing

    // The central connection's waits in seconds: "central_connect_timeout" (5) for each server
    // of the list in turn, "central_read_timeout" and "central_write_timeout" (30) for each
    // statement. A value below 1 is taken as the default.
    db::Timeouts centralTimeouts() const;

    // The installed release as the updater counts it: the first release "20101" when missing.
    QString release() const;
    bool storeRelease(const QString& version) const;

    // `ftp_tls=require`: the updater refuses a package server that offers no TLS.
    bool ftpTlsRequired() const;

    // The operator's number as the updater shows it; "0" when missing.
    QString operatorNumber() const;
    void storeOperator(int operatorId) const;

    // 1 while a diagnosis run is under way: a start after a crash keeps the readings.
    int runMarker() const;
    void setRunMarker(int value) const;

    // The patient whose readings were measured but not yet run (0: none): they stay in the grid
    // for that patient's next test until the operator discards them.
    int pendingReadingsPatient() const;
    void setPendingReadingsPatient(int patientId) const;

    // The main window as the operator left it: its size when not maximised (empty when never
    // stored) and whether it was maximised.
    QSize mainWindowSize() const;
    bool mainWindowMaximized() const;
    void storeMainWindow(QSize size, bool maximized) const;

    // Rewrites the language list; keys beyond the new count stay as they are.
    void storeLanguages(const QStringList& codes) const;

    // Keys a subsystem owns (the backup's section, the probe's contact limits), read as that
    // subsystem's settings describe them.
    int integer(const QString& section, const QString& key, int fallback) const;
    QString text(const QString& section, const QString& key, const QString& fallback) const;

private:
    QString m_path;
};
