#include "PtyPair.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

QByteArray probePacket(int value)
{
    QByteArray stream;
    while (stream.size() < 200)
        stream += "Z" + QByteArray::number(value).rightJustified(3, '0') + "\r\n";
    return stream.mid(3, 80);
}

PtyPair::PtyPair()
{
    m_socat.start("socat", {"pty,raw,echo=0,link=" + stationEnd(), "pty,raw,echo=0,link=" + probeEnd()});
    if (!m_socat.waitForStarted())
        throw std::runtime_error("socat did not start");
    for (int i = 0; i < 100 && !(QFileInfo::exists(stationEnd()) && QFileInfo::exists(probeEnd())); ++i)
        QThread::msleep(20);
    m_fd = ::open(QFileInfo(probeEnd()).canonicalFilePath().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
    if (m_fd < 0)
        throw std::runtime_error("cannot open the probe end of the pty pair");
}

PtyPair::~PtyPair() { unplug(); }

void PtyPair::write(const QByteArray& bytes)
{
    if (m_fd >= 0 && ::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        throw std::runtime_error("short write to the pty");
}

void PtyPair::unplug()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        m_socat.waitForFinished(3000);
    }
}

SerialById::SerialById() { qputenv("ZENTOR_SERIAL_BY_ID", m_links.path().toLocal8Bit()); }

SerialById::~SerialById() { qunsetenv("ZENTOR_SERIAL_BY_ID"); }

void SerialById::link(const QString& name, const QString& device)
{
    if (!QFile::link(device, m_links.filePath(name)))
        throw std::runtime_error("cannot link a serial device");
}
