/*
 * Drives the probe's serial port for reading only. open configures and opens the port. Each
 * readyRead appends the bytes to the support log and to a pending buffer, and cutPackets turns the
 * buffer into whole 80-character packets, each sent as the packet signal. Bytes left over wait in
 * the buffer for the next read. close and every open empty the buffer, so a partial packet never
 * joins a later session. A fatal port error closes the link and sends lost with the port's error
 * text.
 */
#include "station/measure/probe/ProbeLink.h"

ProbeLink::ProbeLink(QObject* parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &ProbeLink::readAvailable);
    connect(&m_port, &QSerialPort::errorOccurred, this, &ProbeLink::portError);
}

ProbeLink::~ProbeLink() { close(); }

bool ProbeLink::open(const QString& portName, const QString& logPath)
{
    // Closing first releases an earlier port and log, so open can be called again on a link that
    // is already open.
    close();
    m_port.setPortName(portName);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // A failed open returns before the log is touched, leaving the link closed with the reason in
    // errorString.
    if (!m_port.open(QIODevice::ReadOnly))
        return false;
    // A pty or an adapter without modem lines refuses these; the probe needs them off only
    // where they exist.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);
    // Drops any error recorded by the refused modem-line calls above, so it is not taken for a
    // real failure.
    m_port.clearError();
    m_pending.clear();
    if (!logPath.isEmpty()) {
        m_log.setFileName(logPath);
        // A log that fails to open is not an error: readAvailable writes only while the log is
        // open.
        m_log.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    return true;
}

void ProbeLink::close()
{
    if (m_port.isOpen())
        m_port.close();
    if (m_log.isOpen())
        m_log.close();
    m_pending.clear();
}

void ProbeLink::readAvailable()
{
    const QByteArray data = m_port.readAll();
    if (m_log.isOpen()) {
        m_log.write(data);
        m_log.flush();
    }
    m_pending += data;
    // One read may complete several packets or none; whatever is short of a packet stays in
    // m_pending.
    for (const QString& text : cutPackets(m_pending))
        emit packet(text);
}

QStringList ProbeLink::cutPackets(QByteArray& pending)
{
    QStringList packets;
    // Example: 170 pending bytes give two packets and leave 10 bytes. Latin-1 maps each byte to
    // exactly one character.
    while (pending.size() >= kPacketSize) {
        packets << QString::fromLatin1(pending.left(kPacketSize));
        pending.remove(0, kPacketSize);
    }
    return packets;
}

void ProbeLink::portError(QSerialPort::SerialPortError error)
{
    // NoError, and errors on a port that is already closed, are not losses.
    if (error == QSerialPort::NoError || !m_port.isOpen())
        return;
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError
        || error == QSerialPort::DeviceNotFoundError || error == QSerialPort::PermissionError) {
        // The text is taken while the port is still open. After close, any later error finds the
        // port closed, so lost is sent once per failure.
        const QString text = m_port.errorString();
        close();
        emit lost(text);
    }
}
