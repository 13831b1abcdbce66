#pragma once

#include <QString>

class QWidget;

// Stand-ins for the pages of the patient register and the testing wizard, carrying the names
// the main window and its texts address. Each is
// replaced by its subsystem's page class where TForm1 builds its page sets.
namespace placeholder {
// An empty page named `name`.
QWidget* page(const QString& name);
// TabSheet6: the patient list DBGridEh1 above the history DBGridEh2.
QWidget* registerPage();
// TabSheet4: the run page with the company choice ComboBox6.
QWidget* runPage();
} // namespace placeholder
