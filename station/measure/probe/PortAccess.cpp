/*
 * Checks whether the current user may open a serial device. When the refusal comes from
 * permissions, it builds a message from the language texts naming the device, its owning group and
 * the user.
 */
#include "station/measure/probe/PortAccess.h"

#include "common/LanguageTexts.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port_access {

namespace {

QString groupName(gid_t gid)
{
    const group* entry = ::getgrgid(gid);
    // When the system has no entry for the group, the numeric gid stands in for its name.
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

QString userName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

} // namespace

// The port is opened as the serial line opens it (read only, no controlling terminal) but
// without waiting for a carrier, and closed at once.
std::optional<Refused> refused(const QString& port)
{
    const QByteArray path = QFile::encodeName(port);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Only a permission error counts as refused; success, a missing device or any other error
    // gives no result.
    if (errno != EACCES && errno != EPERM)
        return std::nullopt;
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0)
        return std::nullopt;
    // The canonical path resolves symbolic links; when it is empty, the given name is kept.
    const QString device = QFileInfo(port).canonicalFilePath();
    return Refused{device.isEmpty() ? port : device, groupName(status.st_gid), userName()};
}

QString message(const LanguageTexts& texts, const Refused& refused)
{
    // The placeholders are filled in both texts, which are then joined by a CR LF line break.
    auto fill = [&refused](QString text) {
        return text.replace(QLatin1String("{device}"), refused.device)
            .replace(QLatin1String("{group}"), refused.group)
            .replace(QLatin1String("{user}"), refused.user);
    };
    return fill(texts.text(QStringLiteral("probe_access"), LanguageTexts::kMessageMissing)) + QStringLiteral("\r\n")
        + fill(texts.text(QStringLiteral("probe_access_fix"), LanguageTexts::kMessageMissing));
}

} // namespace port_access
