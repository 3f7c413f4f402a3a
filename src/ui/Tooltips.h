#pragma once
// Tooltip texts of the main window's controls. UI thread only.

#include <QString>

namespace quorvix::ui {

// The text for control `id` (ctl::...), or an empty string for controls without one.
QString TooltipFor(int id);

} // namespace quorvix::ui
