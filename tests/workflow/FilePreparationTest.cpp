#include "workflow/FilePreparation.h"

#include <gtest/gtest.h>

namespace quorvix::workflow {
namespace {

TEST(FilePreparation, TilePlacementAndBars) {
  struct Case {
    int width, height;
    TilePlacement place;
    TileRect first, second;
  } cases[] = {
      {4000, 3000, {1, 13, 98, 73}, {1, 1, 98, 12}, {1, 86, 98, 13}},
      {3000, 4000, {13, 1, 73, 98}, {1, 1, 12, 98}, {86, 1, 13, 98}},
      {80, 60, {10, 20, 80, 60}, {1, 1, 98, 19}, {1, 80, 98, 19}},
      {500, 500, {1, 1, 98, 98}, {1, 1, 98, 0}, {1, 99, 98, 0}},
      {98, 98, {1, 1, 98, 98}, {1, 1, 98, 0}, {1, 99, 98, 0}},
      {99, 1, {1, 50, 98, 0}, {1, 1, 98, 49}, {1, 50, 98, 49}}, // a strip rounds to 0 rows
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const TilePlacement p = PlaceThumbnail(c.width, c.height);
    EXPECT_EQ(p, c.place);
    EXPECT_EQ(FitThumbnail(c.width, c.height), (ThumbnailSize{c.place.tw, c.place.th}));
    const TileBars bars = ThumbnailBars(p);
    EXPECT_EQ(bars.first, c.first);
    EXPECT_EQ(bars.second, c.second);
  }
}

imaging::Image Solid(int w, int h, uint32_t color) {
  imaging::Image image(w, h, imaging::PixelFormat::Rgb24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.row(y)[x] = color;
  return image;
}

TEST(FilePreparation, TilePixels) {
  constexpr uint32_t kRed = 0xFFFF0000, kBack = 0xFF123456;
  {
    const TilePlacement p = PlaceThumbnail(4000, 3000);
    const imaging::Image tile = ComposeTile(Solid(p.tw, p.th, kRed), p, kBack);
    ASSERT_EQ(tile.width(), 100);
    ASSERT_EQ(tile.height(), 100);
    EXPECT_EQ(tile.pixel(0, 0), kTileLight);
    EXPECT_EQ(tile.pixel(0, 98), kTileLight);
    EXPECT_EQ(tile.pixel(98, 0), kTileLight);
    EXPECT_EQ(tile.pixel(99, 0), kTileDark);
    EXPECT_EQ(tile.pixel(0, 99), kTileDark);
    EXPECT_EQ(tile.pixel(99, 99), kTileDark);
    EXPECT_EQ(tile.pixel(50, 12), kTileGrey); // top bar's last row
    EXPECT_EQ(tile.pixel(1, 13), kRed);       // picture's first pixel
    EXPECT_EQ(tile.pixel(98, 85), kRed);      // picture's last pixel
    EXPECT_EQ(tile.pixel(50, 86), kTileGrey); // bottom bar
    EXPECT_EQ(tile.pixel(50, 98), kTileGrey);
  }
  {
    // Small pictures keep their size; the background shows beside them, bars above/below.
    const TilePlacement p = PlaceThumbnail(80, 60);
    const imaging::Image tile = ComposeTile(Solid(80, 60, kRed), p, kBack);
    EXPECT_EQ(tile.pixel(5, 50), kBack);
    EXPECT_EQ(tile.pixel(10, 20), kRed);
    EXPECT_EQ(tile.pixel(89, 79), kRed);
    EXPECT_EQ(tile.pixel(90, 50), kBack);
    EXPECT_EQ(tile.pixel(50, 19), kTileGrey);
    EXPECT_EQ(tile.pixel(50, 80), kTileGrey);
  }
}

} // namespace
} // namespace quorvix::workflow
