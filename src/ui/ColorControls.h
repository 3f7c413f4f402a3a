#pragma once
// The five color track bars as one ColorSettings value. UI thread only; the widgets belong to
// the main window.

#include "color/ColorSettings.h"

#include <array>

class QSlider;

namespace quorvix::ui {

using ColorBars = std::array<QSlider *, 5>; // brightness, contrast, red, green, blue

color::ColorSettings BarPositions(const ColorBars &bars);
// Moves the bars without announcing the change (the caller recomposes itself).
void MoveBars(const ColorBars &bars, const color::ColorSettings &values);

} // namespace quorvix::ui
