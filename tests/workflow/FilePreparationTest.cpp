/*
 * Checks how a picture becomes a thumbnail tile. The geometry is tested first without files:
 * PlaceThumbnail gives the picture's place, ThumbnailBars derives the bars from it, and
 * ComposeTile paints the tile from both picture and place. The last test writes JPEG files with
 * different colour profiles and runs PrepareFile on them, comparing the resulting tiles with each
 * other and with an independent colour calculation.
 */
#include "workflow/FilePreparation.h"

#include "support/ColorOracle.h"
#include "support/Fixtures.h"
#include "support/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace quorvix::workflow {
namespace {

TEST(FilePreparation, TilePlacementAndBars) {
  // A picture may fill at most 98 x 98 inside the one-pixel edge and is never enlarged. 4000 x
  // 3000 becomes 98 wide and 98 * 3 / 4 = 73 high, rounded down. Of the 25 rows left, 12 go above
  // and 13 below, so the picture starts at row 13. An upright picture has its bars at the left and
  // right, and a square one keeps bars of height 0.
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
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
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
  // The background's channels all differ, so it cannot be mistaken for the picture or for a grey
  // of the tile.
  constexpr uint32_t kRed = 0xFFFF0000, kBack = 0xFF123456;
  {
    const TilePlacement p = PlaceThumbnail(4000, 3000);
    const imaging::Image tile = ComposeTile(Solid(p.tw, p.th, kRed), p, kBack);
    ASSERT_EQ(tile.width(), 100);
    ASSERT_EQ(tile.height(), 100);
    // The light edge covers the top and left, the dark one the bottom and right. Dark wins where
    // they meet, at (99, 0) and (0, 99).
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
    // The picture covers columns 10 to 89 and rows 20 to 79, so the checks sit on both sides of
    // each border.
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

namespace quorvix::workflow {
namespace {

// The tile shows a wide-gamut file's colours on the screen's profile; sRGB and broken
// profiles leave the tile as the numbers are.
TEST(FilePreparation, TileIsConvertedFromTheFilesProfileToTheScreens) {
  testing::TempDir dir;
  const std::vector<uint8_t> p3 = testing::ProfileBytes(QColorSpace::DisplayP3);
  const std::vector<uint8_t> adobe = testing::ProfileBytes(QColorSpace::AdobeRgb);
  struct File {
    const char *name;
    std::vector<uint8_t> icc;
    color::ProfileUse use;
  } files[] = {
      {"plain.jpg", {}, color::ProfileUse::None},
      {"srgb.jpg", testing::ProfileBytes(QColorSpace::SRgb), color::ProfileUse::Srgb},
      {"p3.jpg", p3, color::ProfileUse::Converted},
      {"broken.jpg", testing::WithBrokenTag(p3, "gTRC"), color::ProfileUse::Unusable},
  };
  std::atomic<bool> cancel{false};
  std::vector<PreparedFile> prepared;
  for (const File &f : files) {
    // The files differ only in their profile, so a difference between tiles can come only from the
    // colour conversion.
    testing::JpegOptions o;
    o.iccProfile = f.icc;
    testing::WriteJpeg(dir / f.name, 400, 300, o);
    PrepareOptions options;
    options.display = QColorSpace(QColorSpace::AdobeRgb); // a wide-gamut screen
    prepared.push_back(PrepareFile(dir / f.name, f.name, cancel, options));
    ASSERT_TRUE(prepared.back().listed) << f.name;
    EXPECT_EQ(int(prepared.back().profile.use), int(f.use)) << f.name;
  }
  // The file without a profile is the baseline. The indices follow the order of files above.
  const imaging::Image &plain = prepared[0].tile;
  EXPECT_TRUE(testing::SamePixels(prepared[1].tile, plain));
  EXPECT_TRUE(testing::SamePixels(prepared[3].tile, plain));
  EXPECT_FALSE(testing::SamePixels(prepared[2].tile, plain));
  // The picture is converted; the bars and edges around it are the tile's own greys.
  const TilePlacement place = PlaceThumbnail(400, 300);
  // Cuts the picture out of the tile, since the unconverted bars and edges would spoil the
  // comparison with the converted colours.
  const auto picture = [&](const imaging::Image &tile) {
    imaging::Image part(place.tw, place.th, imaging::PixelFormat::Rgb24);
    for (int y = 0; y < place.th; ++y)
      std::copy_n(tile.row(place.y0 + y) + place.x0, place.tw, part.row(y));
    return part;
  };
  EXPECT_LE(testing::OracleDistance(picture(plain), picture(prepared[2].tile), p3, adobe), 1);
  // A negative distance would also pass the upper limit, so it is ruled out separately.
  EXPECT_GE(testing::OracleDistance(picture(plain), picture(prepared[2].tile), p3, adobe), 0);
  EXPECT_EQ(prepared[2].tile.pixel(0, 0), plain.pixel(0, 0));
  EXPECT_EQ(prepared[2].profile.description.toStdString(), "Display P3");
}

} // namespace
} // namespace quorvix::workflow
