/*
 * Copies colour settings between the five sliders and one ColorSettings value; both directions
 * must keep the same bar order.
 */
#include "ui/ColorControls.h"

#include <QSignalBlocker>
#include <QSlider>

namespace quorvix::ui {

color::ColorSettings BarPositions(const ColorBars &bars) {
  return {bars[0]->value(), bars[1]->value(), bars[2]->value(), bars[3]->value(), bars[4]->value()};
}

void MoveBars(const ColorBars &bars, const color::ColorSettings &v) {
  const int values[5] = {v.brightness, v.contrast, v.red, v.green, v.blue};
  for (int i = 0; i < 5; ++i) {
    const QSignalBlocker block(bars[i]);
    // Qt clamps this to the slider's range, so BarPositions may read back a different value.
    bars[i]->setValue(values[i]);
  }
}

} // namespace quorvix::ui
