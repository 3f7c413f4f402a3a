#include "workflow/EmbeddedTile.h"
#include "workflow/FilePreparation.h"

#include "support/CameraFixtures.h"
#include "support/Fixtures.h"

#include "imaging/Orientation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quorvix::workflow {
namespace {

// A thumbnail box of tw x th: `color` inside `content`, black elsewhere.
imaging::Image Boxed(int tw, int th, ContentRect content, uint32_t color) {
  imaging::Image image(tw, th, imaging::PixelFormat::Rgb24);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      const bool in = x >= content.left && x < content.left + content.width && y >= content.top &&
                      y < content.top + content.height;
      image.row(y)[x] = in ? color : 0xFF000000u;
    }
  return image;
}

TEST(EmbeddedTile, ContentBetweenBandsWithThePictureProportions) {
  constexpr uint32_t kGrey = 0xFF707070, kNight = 0xFF000010;
  using R = ContentRect;
  struct Case {
    const char *what;
    int pw, ph; // the picture
    ContentRect drawn;
    uint32_t color;
    std::optional<ContentRect> found;
  } cases[] = {
      {"4:3 fills the box", 4000, 3000, {0, 0, 160, 120}, kGrey, R{0, 0, 160, 120}},
      {"3:2, bands above and below", 6000, 4000, {0, 6, 160, 107}, kGrey, R{0, 6, 160, 107}},
      {"3:2, both bands below", 6000, 4000, {0, 0, 160, 107}, kGrey, R{0, 0, 160, 107}},
      {"16:9, a row more of band", 1920, 1080, {0, 15, 160, 89}, kGrey, R{0, 15, 160, 89}},
      {"2:3, bands left and right", 4000, 6000, {40, 0, 80, 120}, kGrey, R{40, 0, 80, 120}},
      // The same 3:2 box for a 4:3 picture: another crop of it.
      {"bands a 4:3 picture cannot have", 4000, 3000, {0, 6, 160, 107}, kGrey, std::nullopt},
      {"3:2 picture, 4:3 thumbnail", 6000, 4000, {0, 0, 160, 120}, kGrey, std::nullopt},
      // A dark picture's own top rows look like band: left to the decode, never cut wrongly.
      {"content darker than the bands' bound", 6000, 4000, {0, 6, 160, 107}, kNight, std::nullopt},
      {"all black", 6000, 4000, {0, 0, 0, 0}, kGrey, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EmbeddedContent(Boxed(160, 120, c.drawn, c.color), c.pw, c.ph), c.found);
  }
}

// The largest mean channel difference of a row or a column: a band row or column left in the
// picture shows in its own line, where a mean over the whole tile would hide it.
int LineDifference(const imaging::Image &a, const imaging::Image &b) {
  const auto diff = [&](int x, int y) {
    int d = 0;
    for (int shift : {0, 8, 16})
      d += std::abs(int(a.pixel(x, y) >> shift & 0xFF) - int(b.pixel(x, y) >> shift & 0xFF));
    return d;
  };
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    long sum = 0;
    for (int x = 0; x < a.width(); ++x)
      sum += diff(x, y);
    worst = std::max(worst, int(sum / (a.width() * 3)));
  }
  for (int x = 0; x < a.width(); ++x) {
    long sum = 0;
    for (int y = 0; y < a.height(); ++y)
      sum += diff(x, y);
    worst = std::max(worst, int(sum / (a.height() * 3)));
  }
  return worst;
}

TEST(EmbeddedTile, PreparationTakesAThumbnailThatFitsAndDecodesTheRest) {
  testing::TempDir dir;
  const std::atomic<bool> cancel{false};
  PrepareOptions embedded;
  embedded.embeddedFirst = true;
  struct Case {
    const char *name;
    int w, h;
    testing::EmbeddedThumbnail thumbnail;
    bool bigEndian;
    bool fromEmbedded;
    int thumbWidth = 160, thumbHeight = 120;
    testing::Pattern pattern = testing::Pattern::Photo;
  } cases[] = {
      {"bands.jpg", 960, 640, testing::EmbeddedThumbnail::FromPicture, false, true},
      {"portrait.jpg", 640, 960, testing::EmbeddedThumbnail::FromPicture, true, true},
      {"fourthirds.jpg", 800, 600, testing::EmbeddedThumbnail::FromPicture, true, true},
      {"oneside.jpg", 960, 640, testing::EmbeddedThumbnail::ShiftedContent, false, true},
      {"othershape.jpg", 960, 640, testing::EmbeddedThumbnail::OtherShape, false, false},
      {"none.jpg", 960, 640, testing::EmbeddedThumbnail::None, false, false},
      {"tiny.jpg", 800, 600, testing::EmbeddedThumbnail::FromPicture, false, false, 80, 60},
      // Larger than a thumbnail is: not decoded, whatever it shows (smooth, so that it fits
      // in the EXIF block).
      {"oversized.jpg", 1600, 1200, testing::EmbeddedThumbnail::FromPicture, false, false, 1032,
       774, testing::Pattern::Gradient},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testing::CameraJpegOptions opt;
    opt.thumbnail = c.thumbnail;
    opt.bigEndian = c.bigEndian;
    opt.thumbWidth = c.thumbWidth;
    opt.thumbHeight = c.thumbHeight;
    opt.picture.pattern = c.pattern;
    testing::WriteFile(dir / c.name, testing::CameraJpeg(c.w, c.h, opt));
    const PreparedFile decoded = PrepareFile(dir / c.name, c.name, cancel);
    const PreparedFile quick = PrepareFile(dir / c.name, c.name, cancel, embedded);
    ASSERT_TRUE(decoded.listed);
    ASSERT_TRUE(quick.listed);
    EXPECT_FALSE(decoded.fromEmbedded);
    EXPECT_EQ(quick.fromEmbedded, c.fromEmbedded);
    EXPECT_EQ(quick.facts, decoded.facts); // from the header, either way
    // The same picture from a smaller source. A band line left in the picture differs by
    // about 50; the picture's edge lines, blurred into the band by the thumbnail's own
    // compression, by up to about 20.
    if (c.fromEmbedded)
      EXPECT_LE(LineDifference(quick.tile, decoded.tile), 32);
    else
      EXPECT_EQ(LineDifference(quick.tile, decoded.tile), 0);
  }
}

imaging::Image PictureOf(const imaging::Image &tile, const TilePlacement &p) {
  imaging::Image out(p.tw, p.th, imaging::PixelFormat::Rgb24);
  for (int y = 0; y < p.th; ++y)
    for (int x = 0; x < p.tw; ++x)
      out.row(y)[x] = tile.pixel(p.x0 + x, p.y0 + y);
  return out;
}

// Every Orientation value: the tile shows the picture upright whether it comes from the
// decode or from the embedded thumbnail (stored as the camera stores the picture), and the
// information line gives the upright size. The reference is the unturned file's tile picture
// turned by OrientImage; the picture is a ramp across and down, so each turn and mirror looks
// different.
TEST(EmbeddedTile, TilesAreUprightFromEitherSource) {
  testing::TempDir dir;
  const std::atomic<bool> cancel{false};
  PrepareOptions embedded;
  embedded.embeddedFirst = true;
  testing::CameraJpegOptions opt;
  opt.picture.pattern = testing::Pattern::Gradient;
  const auto write = [&](int orientation) {
    opt.orientation = orientation;
    const std::filesystem::path file = dir / QString("o%1.jpg").arg(orientation).toStdString();
    testing::WriteFile(file, testing::CameraJpeg(960, 640, opt));
    return file;
  };
  const PreparedFile plain = PrepareFile(write(1), "o1.jpg", cancel);
  const imaging::Image storedPicture = PictureOf(plain.tile, PlaceThumbnail(960, 640));
  for (int o = 1; o <= 8; ++o) {
    SCOPED_TRACE(o);
    const std::filesystem::path file = write(o);
    const imaging::Orientation orientation = imaging::OrientationFromTag(o);
    const bool swaps = imaging::SwapsSides(orientation);
    const TilePlacement place = PlaceThumbnail(swaps ? 640 : 960, swaps ? 960 : 640);
    const imaging::Image expected =
        ComposeTile(imaging::OrientImage(storedPicture, orientation), place);
    const PreparedFile decoded = PrepareFile(file, "f.jpg", cancel);
    const PreparedFile quick = PrepareFile(file, "f.jpg", cancel, embedded);
    ASSERT_TRUE(quick.fromEmbedded);
    EXPECT_EQ(LineDifference(decoded.tile, expected), 0);
    EXPECT_LE(LineDifference(quick.tile, expected), 32);
    EXPECT_EQ(decoded.facts.width, swaps ? 640u : 960u);
    EXPECT_EQ(decoded.facts.height, swaps ? 960u : 640u);
    EXPECT_EQ(quick.facts, decoded.facts);
  }
}

} // namespace
} // namespace quorvix::workflow
