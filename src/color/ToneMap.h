#pragma once
// The tone tables as they are applied to pixels: each table spread to its channel's bit
// position, so a corrected pixel is three loads and two ors. The preview, the loupe and the
// export all correct their rows through this one map.
//
// A ToneMap is a plain value (3 KB, no heap), made once per composition or export from the
// tables in force; once made it is only read, so any number of threads may share it.

#include "color/ToneCurves.h"

#include <array>
#include <cstdint>

namespace quorvix::color {

class ToneMap {
public:
  explicit ToneMap(const ToneTables &tables);
  // The map of the neutral tables.
  static const ToneMap &Identity();

  // Every table maps i to i: a row is only made opaque.
  bool identity() const { return identity_; }

  // One pixel (0x..RRGGBB) through the tables; the fourth byte becomes 0xFF.
  uint32_t Pixel(uint32_t p) const {
    return 0xFF000000u | red_[(p >> 16) & 0xFF] | green_[(p >> 8) & 0xFF] | blue_[p & 0xFF];
  }
  // `n` pixels of `in` through the tables into `out`; `out` may be `in`. Inline: the preview
  // calls it on every row of every colour step.
  void Row(const uint32_t *in, uint32_t *out, int n) const {
    if (identity_) {
      for (int x = 0; x < n; ++x)
        out[x] = in[x] | 0xFF000000u;
      return;
    }
    for (int x = 0; x < n; ++x)
      out[x] = Pixel(in[x]);
  }

private:
  std::array<uint32_t, 256> red_;
  std::array<uint32_t, 256> green_;
  std::array<uint32_t, 256> blue_;
  bool identity_ = true;
};

} // namespace quorvix::color
