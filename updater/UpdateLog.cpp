/*
 * Writes failure entries into the Error section of an INI log, keyed by a prefix followed by the
 * moment of failure, such as "ExtrZip12.12.2026 9:05:07".
 */
#include "updater/UpdateLog.h"

#include "common/Clock.h"
#include "common/IniDocument.h"

QString UpdateLog::stamp() { return Clock::current().now().toString(QStringLiteral("dd.MM.yyyy H:mm:ss")).trimmed(); }

bool UpdateLog::write(const QString& prefix, const QString& message) const
{
    return ini::writeString(m_path, QStringLiteral("Error"), prefix + stamp(), message);
}
