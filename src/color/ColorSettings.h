#pragma once
// The five color controls as one value. Owned by whoever holds it (the edit session keeps
// a current and a stored copy); a plain value, safe to copy to any thread.

#include <cstdint>

namespace quorvix::color {

// Each field is in -50 ... 50; all zero is neutral and gives identity tables.
struct ColorSettings {
  int32_t brightness = 0;
  int32_t contrast = 0;
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;

  friend bool operator==(const ColorSettings &, const ColorSettings &) = default;
};

inline constexpr int32_t kColorMin = -50;
inline constexpr int32_t kColorMax = 50;

} // namespace quorvix::color
