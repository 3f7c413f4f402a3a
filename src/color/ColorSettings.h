#pragma once
// The five color controls as one value. Owned by whoever holds it (the main window keeps a
// current and a stored copy); a plain value, safe to copy to any thread.

#include <cstdint>

namespace quorvix::color {

// Each field is in -50 ... 50; all zero is neutral and gives identity tables. The field names
// are also the settings keys under which the values are remembered.
struct ColorSettings {
  int32_t dnst = 0; // brightness
  int32_t cntr = 0; // contrast
  int32_t rd = 0;   // red
  int32_t gr = 0;   // green
  int32_t bl = 0;   // blue

  friend bool operator==(const ColorSettings &, const ColorSettings &) = default;
};

inline constexpr int32_t kColorMin = -50;
inline constexpr int32_t kColorMax = 50;

} // namespace quorvix::color
