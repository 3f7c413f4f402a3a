#pragma once
// Straight (not premultiplied) alpha over opaque pixels, rounded to the nearest level: how
// the red-eye layer lies over the picture, in the preview and in the export alike. Pure: any
// thread.

#include <cstdint>

namespace quorvix::imaging {

// `over` (0xAARRGGBB, straight alpha) over the opaque pixel `under`; the result is opaque.
inline uint32_t BlendOver(uint32_t under, uint32_t over) {
  const uint32_t a = over >> 24;
  if (a == 0)
    return under;
  if (a == 255)
    return over;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
    out |= ((o * a + u * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// `n` pixels of `over` blended over the row `under`, in place.
void BlendRowOver(uint32_t *under, const uint32_t *over, int n);

} // namespace quorvix::imaging
