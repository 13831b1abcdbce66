#pragma once

#include <QString>
#include <optional>

class LanguageTexts;

// A probe port that is there but that the operator may not open: on Linux the adapter's device
// belongs to a group (dialout on Debian) and only its members may use it, so the bare system
// error ("Permission denied") would leave the operator without a way on.
namespace port_access {

struct Refused {
    QString device; // the device file
    QString group;  // the group that may open it
    QString user;   // the user who may not
};

// Whether opening the port for reading is refused by its permissions; empty when it opens, is
// missing or fails for another reason.
std::optional<Refused> refused(const QString& port);

// What the operator is told, in the language of `texts`: which device and group, then the fix
// (the driver button, or joining the group), the two texts joined by a line break.
QString message(const LanguageTexts& texts, const Refused& refused);

} // namespace port_access
