/*
 * Moves the five control values between three places: the current settings, the stored copy and
 * the toggle's backup. Switching correction off saves the current values and zeroes them, and
 * switching it on copies them back. A scroll or a policy change clears the flag, after which the
 * backup is no longer restored.
 */
#include "color/ColorPolicy.h"

#include <algorithm>

namespace quorvix::color {

int32_t &Field(ColorSettings &s, ColorControl control) {
  switch (control) {
  case ColorControl::Brightness:
    return s.brightness;
  case ColorControl::Contrast:
    return s.contrast;
  case ColorControl::Red:
    return s.red;
  case ColorControl::Green:
    return s.green;
  case ColorControl::Blue:
    break;
  }
  return s.blue;
}

int32_t Field(const ColorSettings &s, ColorControl control) {
  // The cast only reuses the switch above: the reference is read at once and nothing is written
  // through it.
  return Field(const_cast<ColorSettings &>(s), control);
}

bool IsNeutral(const ColorSettings &s) {
  return s == ColorSettings{};
}

void OnColorScroll(ColorState &state, const ColorSettings &positions) {
  state.correctionOff = false;
  state.current = positions;
}

std::optional<int32_t> StepColorPosition(int32_t position, int direction) {
  if ((direction > 0 && position >= kColorMax) || (direction < 0 && position <= kColorMin)) {
    return std::nullopt;
  }
  // The clamp shortens the last step: -47 going down gives -52, which becomes -50.
  return std::clamp(position + 5 * (direction > 0 ? 1 : -1), kColorMin, kColorMax);
}

bool ToggleCorrection(ColorState &state) {
  if (state.correctionOff) {
    state.current = state.correctionBackup;
    state.correctionOff = false;
    return true;
  }
  // Leaving before the backup is written keeps the flag off, so "off" always has non-zero values
  // to restore.
  if (IsNeutral(state.current)) {
    return false;
  }
  state.correctionBackup = state.current;
  state.current = ColorSettings{};
  state.correctionOff = true;
  return true;
}

ColorPolicy StoreColorSettings(ColorState &state, const ColorSettings &positions) {
  state.stored = positions;
  return IsNeutral(positions) ? ColorPolicy::Reset : ColorPolicy::Store;
}

bool ApplyColorPolicy(ColorState &state, ColorPolicy policy) {
  state.correctionOff = false;
  switch (policy) {
  case ColorPolicy::Hold:
    return false;
  case ColorPolicy::Reset:
    state.current = ColorSettings{};
    return true;
  case ColorPolicy::Store:
    break;
  }
  state.current = state.stored;
  return true;
}

} // namespace quorvix::color
