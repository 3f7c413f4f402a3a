/*
 * Turns tone tables into shifted words that can be ored together, and keeps one shared neutral
 * map.
 */
#include "color/ToneMap.h"

namespace quorvix::color {

ToneMap::ToneMap(const ToneTables &tables) {
  for (int i = 0; i < 256; ++i) {
    red_[i] = static_cast<uint32_t>(tables.lutRed[i]) << 16;
    green_[i] = static_cast<uint32_t>(tables.lutGreen[i]) << 8;
    blue_[i] = tables.lutBlue[i];
    // A single differing entry clears the flag for good.
    identity_ =
        identity_ && tables.lutRed[i] == i && tables.lutGreen[i] == i && tables.lutBlue[i] == i;
  }
}

const ToneMap &ToneMap::Identity() {
  static const ToneMap identity(IdentityToneTables());
  return identity;
}

} // namespace quorvix::color
