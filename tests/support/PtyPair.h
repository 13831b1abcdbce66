#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

// One 80-character packet of a probe stream of lines "Z" + three digits + CR LF, cut
// mid-line as the serial line cuts it.
QByteArray probePacket(int value);

// Two connected pseudo-terminals made by socat: the station opens one end, the test writes
// the probe's stream into the other. Stopping socat makes the station's end disappear, as an
// unplugged adapter does.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    QString stationEnd() const { return m_dir.filePath("station"); }
    QString probeEnd() const { return m_dir.filePath("probe"); }
    QString folder() const { return m_dir.path(); }
    // Writes to the probe's end.
    void write(const QByteArray& bytes);
    // Ends socat: both ends go away.
    void unplug();

private:
    QTemporaryDir m_dir;
    ChildProcess m_socat;
    int m_fd = -1;
};

// A stand-in for /dev/serial/by-id while the object lives: ZENTOR_SERIAL_BY_ID names a folder
// of named links to device files.
class SerialById {
public:
    SerialById();
    ~SerialById();
    void link(const QString& name, const QString& device);
    QString folder() const { return m_links.path(); }

private:
    QTemporaryDir m_links;
};

// While the object lives, this thread opens files as an operator does: the capabilities that let
// root pass by a file's permissions are lowered, so a device without read permission refuses it.
// For any other user nothing changes.
class OperatorFileAccess {
public:
    OperatorFileAccess();
    ~OperatorFileAccess();
    OperatorFileAccess(const OperatorFileAccess&) = delete;
    OperatorFileAccess& operator=(const OperatorFileAccess&) = delete;

private:
    unsigned m_effective = 0;
    bool m_lowered = false;
};

// A stand-in for /etc/udev/rules.d while the object lives: ZENTOR_UDEV_RULES_DIR names a folder
// of its own, so the probe's driver installer writes its rule there and reloads nothing.
class UdevRulesFolder {
public:
    UdevRulesFolder();
    ~UdevRulesFolder();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
