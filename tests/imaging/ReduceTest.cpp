#include "imaging/Reduce.h"

#include "imaging/Parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace quorvix::imaging {
namespace {

Image Noise(int w, int h, unsigned seed, PixelFormat f = PixelFormat::Rgb24) {
  Image img(w, h, f);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.row(y)[x] = f == PixelFormat::Rgb24 ? (rng() | 0xFF000000u) : rng();
  return img;
}

int Channel(uint32_t px, int c) {
  return (px >> (8 * c)) & 0xFF;
}

// The incomplete blocks at the right and bottom edges are left out, or kept as the mean of
// the pixels they hold.
TEST(ReduceTest, BoxIsTheRoundedAreaMean) {
  for (const EdgeBlocks edges : {EdgeBlocks::LeftOut, EdgeBlocks::Kept}) {
    for (int factor : {2, 4, 8}) {
      const int sw = 5 * factor + factor - 1, sh = 3 * factor + 1;
      const Image src = Noise(sw, sh, factor);
      const Image out = BoxReduce(src, factor, 1, edges);
      const bool kept = edges == EdgeBlocks::Kept;
      ASSERT_EQ(out.width(), kept ? 6 : 5);
      ASSERT_EQ(out.height(), kept ? 4 : 3);
      for (int oy = 0; oy < out.height(); ++oy)
        for (int ox = 0; ox < out.width(); ++ox)
          for (int c = 0; c < 3; ++c) {
            int sum = 0, n = 0;
            for (int y = oy * factor; y < std::min(sh, oy * factor + factor); ++y)
              for (int x = ox * factor; x < std::min(sw, ox * factor + factor); ++x, ++n)
                sum += Channel(src.pixel(x, y), c);
            ASSERT_EQ(Channel(out.pixel(ox, oy), c), (sum + n / 2) / n)
                << kept << " " << factor << " " << ox << "," << oy;
          }
      EXPECT_EQ(out.pixel(out.width() - 1, out.height() - 1) >> 24, 0xFFu);
    }
  }
  // Threads do not change the result.
  const Image big = Noise(203, 317, 9);
  const Image one = BoxReduce(big, 4, 1), many = BoxReduce(big, 4, 7);
  ASSERT_EQ(one.height(), many.height());
  for (int y = 0; y < one.height(); ++y)
    ASSERT_EQ(0, std::memcmp(one.row(y), many.row(y), one.width() * 4));

  EXPECT_TRUE(BoxReduce(big, 3).isNull());
  EXPECT_TRUE(BoxReduce(Noise(3, 3, 1), 4).isNull());
  EXPECT_TRUE(BoxReduce(Image(), 2).isNull());
}

TEST(ReduceTest, LayerBlocksWeighColourByAlpha) {
  // Block 0: one opaque red pixel among three transparent black ones; block 1: opaque red and
  // half-covering blue in pairs; block 2: nothing painted.
  Image layer(6, 2, PixelFormat::Argb32);
  const uint32_t rows[2][6] = {{0xFFFF0000u, 0, 0xFFFF0000u, 0x800000FFu, 0, 0},
                               {0, 0, 0xFFFF0000u, 0x800000FFu, 0, 0}};
  for (int y = 0; y < 2; ++y)
    std::memcpy(layer.row(y), rows[y], sizeof rows[y]);
  for (int threads : {1, 3}) {
    const Image out = BoxReduceByAlpha(layer, 2, threads);
    ASSERT_EQ(out.width(), 3);
    ASSERT_EQ(out.height(), 1);
    EXPECT_EQ(out.pixel(0, 0), 0x40FF0000u); // the stroke's rim keeps its red
    // Colour by weight 255 : 128 (red 170, blue 85), alpha the plain mean (191.5 -> 192).
    EXPECT_EQ(out.pixel(1, 0), 0xC0AA0055u);
    EXPECT_EQ(out.pixel(2, 0), 0u);
  }
  // Kept, the 4 x 2 block holds three red pixels and two half blue ones (alpha 1021 / 8), the
  // incomplete 2 x 2 block nothing.
  const Image kept = BoxReduceByAlpha(layer, 4, 1, EdgeBlocks::Kept);
  ASSERT_EQ(kept.width(), 2);
  ASSERT_EQ(kept.height(), 1);
  EXPECT_EQ(kept.pixel(0, 0), 0x80BF0040u);
  EXPECT_EQ(kept.pixel(1, 0), 0u);
  EXPECT_TRUE(BoxReduceByAlpha(layer, 3).isNull());
  EXPECT_TRUE(BoxReduceByAlpha(layer, 4).isNull());
}

TEST(ReduceTest, PreReductionIsThePowerOfTwoNotAboveTheReduction) {
  const struct {
    double scale;
    int factor;
  } cases[] = {{1.0, 1},  {0.51, 1},  {0.5, 2},           {0.3, 2},
               {0.25, 4}, {0.2, 4},   {1.0 / 3000, 2048}, {1e-9, kMaxPreReduction},
               {0.0, 1},  {-0.25, 1}, {std::nan(""), 1},  {2.5, 1}};
  for (const auto &c : cases)
    EXPECT_EQ(PreReductionFactor(c.scale), c.factor) << c.scale;
}

TEST(ReduceTest, ToSizeIsAreaWeighted) {
  // One row 0, 90, 180 into two pixels: each covers 1.5 source pixels.
  Image row(3, 1, PixelFormat::Rgb24);
  for (int x = 0; x < 3; ++x)
    row.row(0)[x] = 0xFF000000u | uint32_t(x * 90) << 16;
  const Image two = ReduceToSize(row, 2, 1);
  EXPECT_EQ(Channel(two.pixel(0, 0), 2), 30);  // (0 + 90 / 2) / 1.5
  EXPECT_EQ(Channel(two.pixel(1, 0), 2), 150); // (90 / 2 + 180) / 1.5

  // Integer ratios match the box reduction.
  const Image src = Noise(64, 48, 3);
  const Image box = BoxReduce(src, 4), area = ReduceToSize(src, 16, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_NEAR(Channel(area.pixel(x, y), c), Channel(box.pixel(x, y), c), 1);

  // A one-pixel checkerboard reduced by an odd ratio stays gray: no aliasing.
  Image checker(99, 99, PixelFormat::Rgb24);
  for (int y = 0; y < 99; ++y)
    for (int x = 0; x < 99; ++x)
      checker.row(y)[x] = (x + y) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
  const Image gray = ReduceToSize(checker, 40, 30);
  ASSERT_EQ(gray.width(), 40);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_NEAR(Channel(gray.pixel(x, y), 1), 128, 12) << x << "," << y;

  // Transparent pixels do not bleed their color.
  Image layer(2, 1, PixelFormat::Argb32);
  layer.row(0)[0] = 0xFFFF0000u;
  layer.row(0)[1] = 0x0000FF00u;
  EXPECT_EQ(ReduceToSize(layer, 1, 1).pixel(0, 0), 0x80FF0000u);
  EXPECT_TRUE(ReduceToSize(src, 0, 5).isNull());
}

TEST(ReduceTest, RowBandsCoverEveryRowOnce) {
  struct Case {
    int rows, threads, minRows;
  } cases[] = {{1, 8, 16}, {15, 8, 16}, {100, 3, 16}, {100, 0, 1}, {7, 64, 1}, {0, 4, 16}};
  for (const Case &c : cases) {
    std::vector<int> hits(static_cast<size_t>(c.rows), 0);
    ParallelRows(
        c.rows, c.threads,
        [&](int begin, int end) {
          for (int y = begin; y < end; ++y)
            ++hits[y]; // bands are disjoint, so no two threads touch one entry
        },
        c.minRows);
    for (int y = 0; y < c.rows; ++y)
      ASSERT_EQ(hits[y], 1) << c.rows << " rows, row " << y;
    EXPECT_LE(BandCount(c.rows, c.threads, c.minRows), std::max(1, c.rows));
  }
}

} // namespace
} // namespace quorvix::imaging
