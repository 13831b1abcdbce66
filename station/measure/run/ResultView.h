#pragma once

#include <QString>
#include <functional>

// Shows a finished or reopened result: the station puts its results viewer here; without one
// (the tool, tests of the run) the result folder goes to the desktop.
namespace result_view {
using Shower = std::function<void(const QString& folder)>;
void show(const QString& folder);
// Replaces the shower; an empty function restores the desktop's folder window.
void setShower(Shower shower);
} // namespace result_view
