/*
 * Reads and writes the station's settings in base/tavrix.ini under the program folder. Most
 * accessors read or write a single key by passing the file's path to the ini helpers, so the
 * object keeps nothing between calls except the path. The language list and the central timeouts
 * load the whole document once and read several keys from it. storeLanguages changes a loaded
 * document and saves it once.
 */
#include "common/StationSettings.h"

#include "common/IniDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
// The section holding the login values and most other station values.
const QString kOptions = QStringLiteral("Options");
// The main window's size and state, as the operator left them.
const QString kWindow = QStringLiteral("window");
// The section of the language list: ln counts the entries, and l1 up to lN hold the codes.
const QString kLang = QStringLiteral("lang");
} // namespace

StationSettings::StationSettings(const QString& programFolder)
    : m_path(QDir(programFolder).filePath(QStringLiteral("base/tavrix.ini")))
{
}

bool StationSettings::exists() const { return QFileInfo::exists(m_path); }

QString StationSettings::user() const { return ini::readString(m_path, kOptions, QStringLiteral("user"), QString()); }

QString StationSettings::lang() const
{
    // Trimmed and lowercased so it compares with language codes whichever way the file writes
    // them; a missing key gives ru.
    return ini::readString(m_path, kOptions, QStringLiteral("lang"), QStringLiteral("RU")).trimmed().toLower();
}

bool StationSettings::usbTicked() const
{
    // Only a literal 1 counts as ticked; usb() reads the same key as a number.
    return ini::readString(m_path, kOptions, QStringLiteral("usb"), QStringLiteral("0")).trimmed()
        == QLatin1String("1");
}

QStringList StationSettings::languages() const
{
    const IniDocument doc = IniDocument::load(m_path);
    // With no ln key the list has one entry; a missing lN falls back to ru, and a count of zero or
    // below gives an empty list.
    const int count = doc.readInteger(kLang, QStringLiteral("ln"), 1);
    QStringList codes;
    for (int i = 1; i <= count; ++i)
        codes << doc.readString(kLang, QStringLiteral("l%1").arg(i), QStringLiteral("ru"));
    return codes;
}

void StationSettings::storeLogin(const QString& user, const QString& lang, bool usb) const
{
    ini::writeString(m_path, kOptions, QStringLiteral("user"), user);
    ini::writeString(m_path, kOptions, QStringLiteral("lang"), lang);
    // usb is written as 1 or 0, the form that usbTicked reads.
    ini::writeString(m_path, kOptions, QStringLiteral("usb"), usb ? QStringLiteral("1") : QStringLiteral("0"));
}

int StationSettings::usb() const { return ini::readInteger(m_path, kOptions, QStringLiteral("usb"), 0); }

QString StationSettings::version() const
{
    // The same ver key as release(), but with Null as the fallback instead of 20101.
    return ini::readString(m_path, kOptions, QStringLiteral("ver"), QStringLiteral("Null"));
}

// -1 when the file names no preferred server.
int StationSettings::preferredServer() const { return ini::readInteger(m_path, kOptions, QStringLiteral("nserv"), -1); }

db::Timeouts StationSettings::centralTimeouts() const
{
    const IniDocument doc = IniDocument::load(m_path);
    // Missing, zero or negative values fall back to the default; central_read_timeout=0, for
    // example, gives 30 seconds.
    auto seconds = [&doc](const char* key, int fallback) {
        const int value = doc.readInteger(kOptions, QLatin1String(key), fallback);
        return value > 0 ? value : fallback;
    };
    db::Timeouts timeouts;
    timeouts.connect = seconds("central_connect_timeout", 5);
    timeouts.read = seconds("central_read_timeout", 30);
    timeouts.write = seconds("central_write_timeout", 30);
    return timeouts;
}

QString StationSettings::release() const
{
    return ini::readString(m_path, kOptions, QStringLiteral("ver"), QStringLiteral("20101"));
}

bool StationSettings::storeRelease(const QString& version) const
{
    // Returns what the ini helper reports for the write.
    return ini::writeString(m_path, kOptions, QStringLiteral("ver"), version);
}

bool StationSettings::ftpTlsRequired() const
{
    // Only the word require, in any case and with blanks around it, makes TLS required.
    return ini::readString(m_path, kOptions, QStringLiteral("ftp_tls"), QString()).trimmed().toLower()
        == QLatin1String("require");
}

QString StationSettings::operatorNumber() const
{
    // Read back as text, although storeOperator writes it as an integer; the fallback is "0".
    return ini::readString(m_path, kOptions, QStringLiteral("p_id"), QStringLiteral("0"));
}

int StationSettings::runMarker() const { return ini::readInteger(m_path, kOptions, QStringLiteral("pr_sb"), 0); }

void StationSettings::setRunMarker(int value) const
{
    ini::writeInteger(m_path, kOptions, QStringLiteral("pr_sb"), value);
}

void StationSettings::storeOperator(int operatorId) const
{
    ini::writeInteger(m_path, kOptions, QStringLiteral("p_id"), operatorId);
}

void StationSettings::storeLanguages(const QStringList& codes) const
{
    IniDocument doc = IniDocument::load(m_path);
    // Writing ln with the new count is enough to shrink the list, since languages() reads only l1
    // to ln; higher keys left over from a longer list stay in the file.
    doc.writeInteger(kLang, QStringLiteral("ln"), int(codes.size()));
    for (int i = 0; i < codes.size(); ++i)
        doc.writeString(kLang, QStringLiteral("l%1").arg(i + 1), codes[i]);
    // Nothing reaches the file until this save.
    doc.save(m_path);
}

int StationSettings::integer(const QString& section, const QString& key, int fallback) const
{
    return ini::readInteger(m_path, section, key, fallback);
}

QString StationSettings::text(const QString& section, const QString& key, const QString& fallback) const
{
    return ini::readString(m_path, section, key, fallback);
}

int StationSettings::pendingReadingsPatient() const
{
    return ini::readInteger(m_path, kOptions, QStringLiteral("pending_readings"), 0);
}

void StationSettings::setPendingReadingsPatient(int patientId) const
{
    ini::writeInteger(m_path, kOptions, QStringLiteral("pending_readings"), patientId);
}

QSize StationSettings::mainWindowSize() const
{
    // A missing width or height gives -1, which makes the QSize invalid.
    return QSize(ini::readInteger(m_path, kWindow, QStringLiteral("width"), -1),
                 ini::readInteger(m_path, kWindow, QStringLiteral("height"), -1));
}

bool StationSettings::mainWindowMaximized() const
{
    // Only the value 1 counts as maximized.
    return ini::readInteger(m_path, kWindow, QStringLiteral("maximized"), 0) == 1;
}

void StationSettings::storeMainWindow(QSize size, bool maximized) const
{
    // Three separate helper writes, each given the file's path on its own.
    ini::writeInteger(m_path, kWindow, QStringLiteral("width"), size.width());
    ini::writeInteger(m_path, kWindow, QStringLiteral("height"), size.height());
    ini::writeInteger(m_path, kWindow, QStringLiteral("maximized"), maximized ? 1 : 0);
}
