#pragma once
// Tooltip texts of the main window's controls. UI thread only.

#include <QString>

namespace quorvix::ui {

// The text for control `id` (ctl::...), or an empty string for controls without one. A color
// bar's text names its keypad keys on the first line and the keys without a keypad on a
// second line of its own.
QString TooltipFor(int id);

} // namespace quorvix::ui
