#pragma once

#include <QFile>
#include <QObject>
#include <QSerialPort>
#include <QStringList>

// The probe's serial line: 9600 8N1, no flow control, DTR and RTS off, nothing ever written.
// The received characters are cut into packets of exactly 80 characters, handed over on the
// user-interface thread. Every received byte is also kept in a log of the current test for
// support, and a port that disappears while open (probe unplugged) is reported.
class ProbeLink : public QObject {
    Q_OBJECT
public:
    explicit ProbeLink(QObject* parent = nullptr);
    ~ProbeLink() override;

    static constexpr int kPacketSize = 80;
    // Takes the complete packets from the front of the received characters.
    static QStringList cutPackets(QByteArray& pending);

    // Opens the port; the raw stream is added to the end of logPath, when given.
    bool open(const QString& portName, const QString& logPath = QString());
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    QString errorString() const { return m_port.errorString(); }

signals:
    void packet(const QString& text);
    // The open port went away (unplugged adapter) or failed.
    void lost(const QString& error);

private:
    void readAvailable();
    void portError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QByteArray m_pending;
    QFile m_log;
};
