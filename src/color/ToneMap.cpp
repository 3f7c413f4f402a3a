#include "color/ToneMap.h"

namespace quorvix::color {

ToneMap::ToneMap(const ToneTables &tables) {
  for (int i = 0; i < 256; ++i) {
    red_[i] = static_cast<uint32_t>(tables.lutRed[i]) << 16;
    green_[i] = static_cast<uint32_t>(tables.lutGreen[i]) << 8;
    blue_[i] = tables.lutBlue[i];
    identity_ =
        identity_ && tables.lutRed[i] == i && tables.lutGreen[i] == i && tables.lutBlue[i] == i;
  }
}

const ToneMap &ToneMap::Identity() {
  static const ToneMap identity(IdentityToneTables());
  return identity;
}

void ToneMap::Row(const uint32_t *in, uint32_t *out, int n) const {
  if (identity_) {
    for (int x = 0; x < n; ++x)
      out[x] = in[x] | 0xFF000000u;
    return;
  }
  for (int x = 0; x < n; ++x)
    out[x] = Pixel(in[x]);
}

} // namespace quorvix::color
