#pragma once

#include <QString>
#include <QStringList>

// Finds the probe's serial adapter among the system's serial devices: the entries of
// /dev/serial/by-id (or the folder named by ZENTOR_SERIAL_BY_ID) in name order, the first whose
// name contains "rolific" (case-sensitive) wins, and its device path is the port name.
namespace serial_port_finder {

QString folder();
// The port of the first matching device, or an empty text.
QString find();
// The same search, also listing the port of every device looked at up to and including the
// match (all of them when nothing matches).
QString find(QStringList* looked);

} // namespace serial_port_finder
