#pragma once
// Pixel reads the picture tests share: a pixel's colour without its alpha byte, one channel of
// it, and whether two pictures hold the same colours.

#include "imaging/Image.h"

#include <cstdint>

namespace quorvix::testing {

inline uint32_t Rgb(const imaging::Image &img, int x, int y) {
  return img.pixel(x, y) & 0xFFFFFFu;
}

inline int Ch(uint32_t v, int shift) {
  return static_cast<int>((v >> shift) & 0xFF);
}

inline bool SamePixels(const imaging::Image &a, const imaging::Image &b) {
  if (a.width() != b.width() || a.height() != b.height())
    return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (Rgb(a, x, y) != Rgb(b, x, y))
        return false;
  return true;
}

} // namespace quorvix::testing
