#include "imaging/Enlarge.h"

#include <gtest/gtest.h>

#include <random>

namespace quorvix::imaging {
namespace {

Image Noise(int w, int h, unsigned seed) {
  Image img(w, h, PixelFormat::Rgb24);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.row(y)[x] = rng() | 0xFF000000u;
  return img;
}

// Each target pixel is its nearest source pixel, on any thread count: an exact double (the
// fast path), a ratio of 1.5, a copy and unequal ratios per side.
TEST(EnlargeNearest, EveryPixelIsItsNearestSourcePixel) {
  const struct {
    int sw, sh, tw, th;
  } cases[] = {{37, 23, 74, 46}, {37, 23, 56, 35}, {37, 23, 37, 23}, {5, 40, 11, 41}};
  for (const auto &c : cases) {
    const Image source = Noise(c.sw, c.sh, 7);
    for (const int threads : {1, 3}) {
      Image target(c.tw, c.th, PixelFormat::Rgb24);
      ASSERT_TRUE(EnlargeNearest(source, target, threads));
      for (int y = 0; y < c.th; ++y)
        for (int x = 0; x < c.tw; ++x)
          ASSERT_EQ(target.pixel(x, y), source.pixel(x * c.sw / c.tw, y * c.sh / c.th))
              << c.tw << "x" << c.th << " at " << x << "," << y << " threads " << threads;
    }
  }
}

TEST(EnlargeNearest, RefusesWhatItCannotFill) {
  const Image source = Noise(8, 8, 1);
  Image smaller(7, 16, PixelFormat::Rgb24), other(16, 16, PixelFormat::Argb32), null;
  smaller.view().fill(0xFF123456u);
  EXPECT_FALSE(EnlargeNearest(source, smaller));
  EXPECT_EQ(smaller.pixel(0, 0), 0xFF123456u);
  EXPECT_FALSE(EnlargeNearest(source, other));
  EXPECT_FALSE(EnlargeNearest(source, null));
  EXPECT_FALSE(EnlargeNearest(null, smaller));
}

} // namespace
} // namespace quorvix::imaging
