/*
 * Checks how ComposePreview builds the edit preview from a placed image, a target of the same
 * size, a frame rectangle and tone tables. Pixels inside the frame must be the placed ones taken
 * through the tables, the ring around it a black and white hatch, and everything else the placed
 * pixel at half brightness. Expected values are worked out from the placed image by the small
 * helpers below, so whole images can be compared. Optional arguments add histograms, a thread
 * count, level counts kept between calls, and the ring's width; with kept counts the order of
 * calls matters.
 */
#include "color/PreviewComposition.h"

#include "imaging/Drawing.h"

#include <gtest/gtest.h>

namespace quorvix::color {
namespace {

using imaging::Image;
using imaging::PixelFormat;

// Each part must be within 0...255, since nothing is masked and a larger value would spill into
// the channel above. Alpha is set so that results compare as whole words: Rgb(18, 146, 255) is
// 0xFF1292FF.
constexpr uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}

// A placed image whose pixels all differ a little, with the values used below planted in it.
Image Placed(int w, int h) {
  Image p(w, h, PixelFormat::Rgb24);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Each channel climbs at its own pace along x and y, so swapped channels or a shift by one
      // pixel show up. Pixel (10, 10) gets red 80, green 120, blue 111.
      p.row(y)[x] = Rgb((x * 7 + y) & 255, (y * 9 + 3 * x) & 255, (x * y + 11) & 255);
    }
  }
  return p;
}

Image Copy(const Image &image) {
  return image.clone();
}

// Walks a's width and height only, so both images must have the same size, as the callers' do.
bool SameImage(const Image &a, const Image &b) {
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return false;
      }
    }
  }
  return true;
}

// Halves each channel on its own and drops the remainder: (1, 2, 3) becomes (0, 1, 1). Shifting
// the whole word instead would push a channel's lowest bit into its neighbour.
uint32_t Halved(uint32_t p) {
  const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  return Rgb(r / 2, g / 2, b / 2);
}

// Covers columns 8...27 and rows 6...20, which leaves room for a complete ring on all four sides.
const QRect kFrame(8, 6, 20, 15); // left, top, fw, fh in a 40 x 30 area

bool InFrame(int x, int y) {
  return x >= kFrame.x() && x < kFrame.x() + kFrame.width() && y >= kFrame.y() &&
         y < kFrame.y() + kFrame.height();
}

// The ring is the frame's box grown by one pixel, less the frame itself. Here r and b are already
// the first column and row past the frame (28 and 21), hence the inclusive comparisons.
bool OnRing(int x, int y) {
  const int l = kFrame.x() - 1, t = kFrame.y() - 1;
  const int r = kFrame.x() + kFrame.width(), b = kFrame.y() + kFrame.height();
  return x >= l && x <= r && y >= t && y <= b && !InFrame(x, y);
}

TEST(PreviewComposition, NeutralTablesKeepTheFrameAndHalveTheRestWithAHatchedRing) {
  const Image placed = Placed(40, 30);
  Image composed(40, 30, PixelFormat::Rgb24);
  imaging::Clear(composed, 0xFF123456u); // the result must not depend on old contents
  ASSERT_TRUE(ComposePreview(placed, composed, kFrame, IdentityToneTables(), nullptr));
  int ringPixels = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint32_t q = composed.pixel(x, y);
      if (InFrame(x, y)) {
        ASSERT_EQ(q, placed.pixel(x, y)) << x << "," << y;
      } else if (OnRing(x, y)) {
        ++ringPixels;
        // The hatch follows image coordinates, not the frame's corner, so the expected color needs
        // only x and y.
        ASSERT_EQ(q, imaging::HatchIsBlack(x, y) ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
      } else {
        ASSERT_EQ(q, Halved(placed.pixel(x, y))) << x << "," << y;
      }
    }
  }
  // Two rows of 22 and two columns of 15 make 74 pixels.
  EXPECT_EQ(ringPixels, 2 * (20 + 2) + 2 * 15); // corners included
}

// On a dense screen the ring is as many pixels wide as one screen pixel has, in hatch cells of
// that size; an edge at the image's border keeps what room there is, an edge beyond it none.
TEST(PreviewComposition, RingOfScreenPixelsOnDenseBuffers) {
  struct Case {
    QRect frame;
    int scale;
    int ringPixels;
  };
  // The expected count is the grown box, cut at the image's border, less the visible part of the
  // frame. With the frame at column 1 and scale 2, only column 0 is left for the left edge: 23 *
  // 19 - 300 = 137.
  const Case cases[] = {
      {QRect(8, 6, 20, 15), 2, (20 + 4) * (15 + 4) - 20 * 15},
      {QRect(8, 6, 20, 15), 3, (20 + 6) * (15 + 6) - 20 * 15},
      {QRect(1, 6, 20, 15), 2, (20 + 3) * (15 + 4) - 20 * 15},  // one column left of the frame
      {QRect(20, 6, 20, 15), 2, (20 + 2) * (15 + 4) - 20 * 15}, // the right edge is the image's
      {QRect(20, 6, 25, 15), 2, (20 + 2) * (15 + 4) - 20 * 15}, // clipped there: no ring beyond
  };
  const Image placed = Placed(40, 30);
  for (const Case &c : cases) {
    Image composed(40, 30, PixelFormat::Rgb24);
    ASSERT_TRUE(ComposePreview(placed, composed, c.frame, IdentityToneTables(), nullptr, 1, nullptr,
                               false, c.scale));
    const QRect inside = c.frame.intersected(QRect(0, 0, 40, 30));
    // Grown from the unclipped frame and possibly reaching outside the image; the loops visit
    // image pixels only, so such parts are not counted.
    const QRect ring = c.frame.adjusted(-c.scale, -c.scale, c.scale, c.scale);
    int ringPixels = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        const uint32_t q = composed.pixel(x, y);
        if (inside.contains(x, y)) {
          ASSERT_EQ(q, placed.pixel(x, y)) << c.scale << ": " << x << "," << y;
        } else if (ring.contains(x, y)) {
          ++ringPixels;
          // Dividing by the scale gives square hatch cells: at scale 3, columns 0...2 share one
          // cell column.
          const bool black = imaging::HatchIsBlack(x / c.scale, y / c.scale);
          ASSERT_EQ(q, black ? 0xFF000000u : 0xFFFFFFFFu) << c.scale << ": " << x << "," << y;
        } else {
          ASSERT_EQ(q, Halved(placed.pixel(x, y))) << c.scale << ": " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(ringPixels, c.ringPixels) << c.frame.x() << " " << c.scale;
  }
}

TEST(PreviewComposition, PixelValues) {
  struct Case {
    const char *name;
    int x, y;
    uint32_t in;
    ColorSettings settings;
    uint32_t out;
  };
  // Points (2, 2), (35, 25) and (2, 12) lie clear of frame and ring, (12, 10) lies inside the
  // frame. The last case starts from grey, so a channel sent through another's table would not
  // give 133 beside 126.
  const Case cases[] = {
      {"white outside", 2, 2, Rgb(255, 255, 255), {}, Rgb(127, 127, 127)},
      {"low values outside", 35, 25, Rgb(1, 2, 3), {}, Rgb(0, 1, 1)},
      {"outside ignores the tables", 2, 12, Rgb(200, 100, 50), {10, 0, 0, 0, 0}, Rgb(100, 50, 25)},
      {"brightness 10 inside", 12, 10, Rgb(0, 128, 255), {10, 0, 0, 0, 0}, Rgb(18, 146, 255)},
      {"each channel its own table", 12, 10, Rgb(128, 128, 128), {.red = 10}, Rgb(133, 126, 126)},
  };
  for (const Case &c : cases) {
    // Built anew for each case, so that a value planted by one case cannot reach the next.
    Image placed = Placed(40, 30);
    placed.row(c.y)[c.x] = c.in;
    Image composed(40, 30, PixelFormat::Rgb24);
    ASSERT_TRUE(ComposePreview(placed, composed, kFrame, ComputeToneTables(c.settings), nullptr));
    EXPECT_EQ(composed.pixel(c.x, c.y), c.out) << c.name;
  }
}

TEST(PreviewComposition, AColorChangeAndItsReverseRestoreTheImage) {
  const Image placed = Placed(40, 30);
  const Image before = Copy(placed);
  Image first(40, 30, PixelFormat::Rgb24);
  Image again(40, 30, PixelFormat::Rgb24);
  const ColorSettings settings{5, -10, 0, 0, 20};
  ASSERT_TRUE(ComposePreview(placed, first, kFrame, ComputeToneTables(settings), nullptr));
  ASSERT_TRUE(
      ComposePreview(placed, again, kFrame, ComputeToneTables({30, 30, -9, 0, 0}), nullptr));
  EXPECT_FALSE(SameImage(first, again));
  // Goes back to the first settings after different ones. The result equals the first only if each
  // call starts from the placed image instead of adding to the previous correction, which is also
  // why placed itself must stay unchanged.
  ASSERT_TRUE(ComposePreview(placed, again, kFrame, ComputeToneTables(settings), nullptr));
  EXPECT_TRUE(SameImage(first, again));
  EXPECT_TRUE(SameImage(placed, before));
}

TEST(PreviewComposition, CountsTheCorrectedValuesInsideTheFrame) {
  const Image placed = Placed(40, 30);
  Image composed(40, 30, PixelFormat::Rgb24);
  Histograms h;
  // Counts are set, not added to: leftovers of 999 would make the red comparison below fail.
  h.histRed.fill(999); // zeroed first
  const ToneTables tables = ComputeToneTables({20, 10, 5, 0, -5});
  ASSERT_TRUE(ComposePreview(placed, composed, kFrame, tables, &h));
  Histograms expected;
  for (int y = kFrame.y(); y < kFrame.y() + kFrame.height(); ++y) {
    for (int x = kFrame.x(); x < kFrame.x() + kFrame.width(); ++x) {
      // Counted from the composed pixels, so the histogram must describe the levels after
      // correction, and the frame's 300 pixels alone.
      const uint32_t q = composed.pixel(x, y);
      ++expected.histRed[(q >> 16) & 255];
      ++expected.histGreen[(q >> 8) & 255];
      ++expected.histBlue[q & 255];
    }
  }
  EXPECT_EQ(h.histRed, expected.histRed);
  EXPECT_EQ(h.histGreen, expected.histGreen);
  EXPECT_EQ(h.histBlue, expected.histBlue);
}

TEST(PreviewComposition, AColorStepReusesTheCountsOfTheSamePlacement) {
  Image placed = Placed(40, 30);
  Image composed(40, 30, PixelFormat::Rgb24);
  const ToneTables first = ComputeToneTables({0, 20, 0, 0, 0});
  const ToneTables second = ComputeToneTables({-15, 0, 0, 9, 0});
  LevelCounts levels;
  Histograms counted, reused, fresh;
  // Reuse is allowed here although nothing has been counted yet; the call has to count and mark
  // the levels valid.
  ASSERT_TRUE(ComposePreview(placed, composed, kFrame, first, &counted, 1, &levels, true));
  EXPECT_TRUE(levels.valid);
  // Other tables on the same placement: the kept counts must therefore be of uncorrected levels,
  // which are then moved through whichever tables are current.
  ASSERT_TRUE(ComposePreview(placed, composed, kFrame, second, &reused, 1, &levels, true));
  ASSERT_TRUE(ComposePreview(placed, composed, kFrame, second, &fresh));
  EXPECT_EQ(reused.histRed, fresh.histRed);
  EXPECT_EQ(reused.histGreen, fresh.histGreen);
  EXPECT_EQ(reused.histBlue, fresh.histBlue);

  // After the placed image was drawn again the caller asks for a count; a moved frame is
  // counted anyway.
  placed.row(10)[10] = Rgb(0, 0, 0);
  ASSERT_TRUE(ComposePreview(placed, composed, kFrame, second, &reused, 1, &levels, false));
  ASSERT_TRUE(ComposePreview(placed, composed, kFrame, second, &fresh));
  EXPECT_EQ(reused.histRed, fresh.histRed);
  // One column to the right: column 8 leaves the frame and column 28 enters it. Reuse is allowed
  // in the call below, so the changed rectangle alone has to bring about a new count.
  const QRect moved(9, 6, 20, 15);
  ASSERT_TRUE(ComposePreview(placed, composed, moved, second, &reused, 1, &levels, true));
  ASSERT_TRUE(ComposePreview(placed, composed, moved, second, &fresh));
  EXPECT_EQ(reused.histBlue, fresh.histBlue);
}

TEST(PreviewComposition, SameResultOnSeveralThreads) {
  const Image placed = Placed(70, 130);
  const QRect frame(10, 12, 50, 100);
  const ToneTables tables = ComputeToneTables({-20, 30, 0, 12, 0});
  Image one(70, 130, PixelFormat::Rgb24);
  Image many(70, 130, PixelFormat::Rgb24);
  Histograms h1, h4;
  ASSERT_TRUE(ComposePreview(placed, one, frame, tables, &h1, 1));
  // Splitting the work must change neither pixels nor totals: whatever is counted separately has
  // to add up to the single-thread histogram.
  ASSERT_TRUE(ComposePreview(placed, many, frame, tables, &h4, 4));
  EXPECT_TRUE(SameImage(one, many));
  EXPECT_EQ(h1.histRed, h4.histRed);
  EXPECT_EQ(h1.histGreen, h4.histGreen);
  EXPECT_EQ(h1.histBlue, h4.histBlue);
}

TEST(PreviewComposition, RefusesMismatchedImages) {
  const Image placed = Placed(40, 30);
  // One row short, which is enough to be refused.
  Image smaller(40, 29, PixelFormat::Rgb24);
  Image null;
  EXPECT_FALSE(ComposePreview(placed, smaller, kFrame, IdentityToneTables(), nullptr));
  EXPECT_FALSE(ComposePreview(placed, null, kFrame, IdentityToneTables(), nullptr));
  // A frame reaching past the image is clipped, not written out of bounds.
  Image composed(40, 30, PixelFormat::Rgb24);
  EXPECT_TRUE(
      ComposePreview(placed, composed, QRect(30, 20, 50, 50), IdentityToneTables(), nullptr));
  // The frame asks for columns up to 79 and rows up to 69; the image's last pixel is inside the
  // clipped part and stays uncorrected under neutral tables, where outside it would be halved.
  EXPECT_EQ(composed.pixel(39, 29), placed.pixel(39, 29));
}

} // namespace
} // namespace quorvix::color
