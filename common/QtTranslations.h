#pragma once

#include <QString>

// Qt's own texts (the standard buttons of message boxes and dialogs, the context menus of
// fields) in the interface language, from the translations the system ships with Qt.
namespace qt_translations {

// Replaces the Qt translation installed before with the one for the language code. A language
// Qt has no translation for leaves Qt's English texts; false then.
bool follow(const QString& lang);

} // namespace qt_translations
