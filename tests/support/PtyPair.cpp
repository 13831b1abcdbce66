#include "PtyPair.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <fcntl.h>
#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <termios.h>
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
    // socat makes both ends soon after it starts; a busy machine may hold it back for seconds.
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!(QFileInfo::exists(stationEnd()) && QFileInfo::exists(probeEnd())) && !deadline.hasExpired()
           && m_socat.state() == QProcess::Running)
        QThread::msleep(20);
    m_fd = ::open(QFileInfo(probeEnd()).canonicalFilePath().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
    if (m_fd < 0)
        throw std::runtime_error("cannot open the probe end of the pty pair");
    // socat makes its ends raw, but on a busy machine it may do so after the links appear; a
    // line written before that would be cooked on its way (a line feed becomes CR LF) and the
    // station would cut the stream into the wrong packets. Raw from the first byte, whoever is
    // first.
    termios mode{};
    if (::tcgetattr(m_fd, &mode) != 0)
        throw std::runtime_error("the probe end of the pty pair is no terminal");
    ::cfmakeraw(&mode);
    if (::tcsetattr(m_fd, TCSANOW, &mode) != 0)
        throw std::runtime_error("cannot make the probe end of the pty pair raw");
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

namespace {

constexpr unsigned kPassByPermissions = CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH);

// This thread's capabilities, read when made.
struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    Capabilities()
    {
        if (::syscall(SYS_capget, &header, data) != 0)
            throw std::runtime_error("cannot read this thread's capabilities");
    }
    bool setEffective(unsigned effective)
    {
        data[0].effective = effective;
        return ::syscall(SYS_capset, &header, data) == 0;
    }
};

} // namespace

OperatorFileAccess::OperatorFileAccess()
{
    Capabilities caps;
    m_effective = caps.data[0].effective;
    if ((m_effective & kPassByPermissions) == 0)
        return;
    if (!caps.setEffective(m_effective & ~kPassByPermissions))
        throw std::runtime_error("cannot lower this thread's capabilities");
    m_lowered = true;
}

OperatorFileAccess::~OperatorFileAccess()
{
    if (m_lowered)
        Capabilities().setEffective(m_effective);
}

UdevRulesFolder::UdevRulesFolder() { qputenv("ZENTOR_UDEV_RULES_DIR", m_dir.path().toLocal8Bit()); }

UdevRulesFolder::~UdevRulesFolder() { qunsetenv("ZENTOR_UDEV_RULES_DIR"); }
