/*
 * Keeps the last activated layout identifier in a function-local static shared by the whole
 * process.
 */
#include "station/session/KeyboardLayout.h"

namespace {
QString& current()
{
    static QString layout;
    return layout;
}
} // namespace

void keyboard::activate(const QString& layoutId) { current() = layoutId; }

QString keyboard::active() { return current(); }
