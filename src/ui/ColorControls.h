#pragma once
// The five color track bars as one ColorSettings value, and the icon beside each bar
// repainted whenever its bar paints. UI thread only; the widgets belong to the main window.

#include "color/ColorSettings.h"

#include <array>

class QLabel;
class QSlider;

namespace quorvix::ui {

using ColorBars = std::array<QSlider *, 5>; // brightness, contrast, red, green, blue

color::ColorSettings BarPositions(const ColorBars &bars);
// Moves the bars without announcing the change (the caller recomposes itself).
void MoveBars(const ColorBars &bars, const color::ColorSettings &values);

// From now on every paint of bar i also repaints icon i (without erasing its background).
void RepaintIconsWithBars(const ColorBars &bars, const std::array<QLabel *, 5> &icons);

} // namespace quorvix::ui
