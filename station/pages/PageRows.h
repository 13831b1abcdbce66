#pragma once

#include <QString>

// Comparisons of layout-row names as the pages make them: trimmed, without regard to case.
namespace pagerows {
inline bool is(const QString& value, const char* name)
{
    return value.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}
} // namespace pagerows
