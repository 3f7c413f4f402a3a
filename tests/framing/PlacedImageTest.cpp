/*
 * Checks by exact pixel comparison how a fitted source image is drawn into a target buffer. Most
 * cases fit a CropFrame with the automatic aspect, draw through DrawPlacedImage and read back
 * single pixels. Quadrant colors tell which part of the source landed where, noise shows whether
 * pixels were moved without change, and white marks what was only cleared. The turn has to be set
 * before the fit, because the fitted rectangles depend on it, while pan and angle are applied
 * afterwards, at drawing time.
 */
#include "framing/PlacedImage.h"

#include "imaging/Orientation.h"

#include <gtest/gtest.h>

namespace quorvix::framing {
namespace {

using imaging::Image;
using imaging::PixelFormat;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
// The background left by the clear; it is none of the quadrant colors, so cleared and drawn pixels
// cannot be confused.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// 30 x 20 with one color per quadrant: red top-left, green top-right, blue bottom-left,
// yellow bottom-right.
Image Quadrants() {
  Image image(30, 20, PixelFormat::Rgb24);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      image.row(y)[x] = y < 10 ? (x < 15 ? kRed : kGreen) : (x < 15 ? kBlue : kYellow);
    }
  }
  return image;
}

TEST(PlacedImage, CornersByQuarterTurn) {
  const Rect r{10, 20, 30, 40};
  struct Case {
    QuarterTurn rot;
    PlacementCorners corners;
  };
  // The corners are named after the source, not the screen: turned clockwise, the source's top
  // left lands at the rectangle's top right, x = 10 + 30 = 40, y = 20.
  const Case cases[] = {
      {QuarterTurn::None, {{10, 20}, {40, 20}, {10, 60}}},
      {QuarterTurn::Clockwise, {{40, 20}, {40, 60}, {10, 20}}},
      {QuarterTurn::CounterClockwise, {{10, 60}, {10, 20}, {40, 60}}},
      {QuarterTurn::Half, {{40, 60}, {10, 60}, {40, 20}}},
  };
  for (const Case &c : cases) {
    const PlacementCorners got = CornersForQuarterTurn(c.rot, r);
    EXPECT_EQ(got.topLeft, c.corners.topLeft) << StoredNumber(c.rot);
    EXPECT_EQ(got.topRight, c.corners.topRight) << StoredNumber(c.rot);
    EXPECT_EQ(got.bottomLeft, c.corners.bottomLeft) << StoredNumber(c.rot);
  }
}

TEST(PlacedImage, TurnsTheSourceIntoTheImageRectangle) {
  const Image source = Quadrants();
  struct Case {
    QuarterTurn rot;
    uint32_t topLeft, topRight, bottomLeft, bottomRight; // of imageRect on screen
  };
  const Case cases[] = {
      {QuarterTurn::None, kRed, kGreen, kBlue, kYellow},
      {QuarterTurn::Clockwise, kBlue, kRed, kYellow,
       kGreen}, // the source's top edge ends up on the right
      {QuarterTurn::CounterClockwise, kGreen, kYellow, kRed, kBlue},
      {QuarterTurn::Half, kYellow, kBlue, kGreen, kRed},
  };
  // The frame is in screen pixels; a target of ratio 2 has two pixels for each of them.
  for (const int ratio : {1, 2}) {
    for (const Case &c : cases) {
      CropFrame frame;
      frame.layout.rot = c.rot;
      frame.ComputeAspect(std::nullopt, 30, 20);
      frame.FitFrame(200, 150, 30, 20);
      Image target(200 * ratio, 150 * ratio, PixelFormat::Rgb24);
      ASSERT_TRUE(DrawPlacedImage(target, source, frame, 1, ratio));
      const Rect &r = frame.imageRect;
      // Probes sit three pixels inside the corners, clear of the edges and color borders where
      // scaling may mix colors. Unturned, the rectangle (13, 17, 174, 116) gives x 16 and 183, y
      // 20 and 129.
      const int x0 = r.x + 3, x1 = r.x + r.w - 4, y0 = r.y + 3, y1 = r.y + r.h - 4;
      // Takes screen coordinates and reads the first buffer pixel of that screen pixel: at ratio
      // 2, (16, 20) reads (32, 40).
      auto at = [&](int x, int y) { return target.pixel(x * ratio, y * ratio); };
      EXPECT_EQ(at(x0, y0), c.topLeft) << StoredNumber(c.rot) << " " << ratio;
      EXPECT_EQ(at(x1, y0), c.topRight) << StoredNumber(c.rot) << " " << ratio;
      EXPECT_EQ(at(x0, y1), c.bottomLeft) << StoredNumber(c.rot) << " " << ratio;
      EXPECT_EQ(at(x1, y1), c.bottomRight) << StoredNumber(c.rot) << " " << ratio;
      EXPECT_EQ(at(r.x - 3, r.y + 10), kWhite)
          << StoredNumber(c.rot) << " " << ratio; // cleared around it
      EXPECT_EQ(at(2, 2), kWhite) << StoredNumber(c.rot) << " " << ratio;
      // The last buffer pixel shows that the clear spans the scaled buffer, up to (399, 299) at
      // ratio 2.
      EXPECT_EQ(target.pixel(target.width() - 1, target.height() - 1), kWhite);
    }
  }
}

// Every pixel differs from its neighbours, so any resampling or shift shows.
Image Noise(int w, int h) {
  Image image(w, h, PixelFormat::Rgb24);
  uint32_t state = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Unsigned arithmetic wraps by definition, and the fixed seed makes each run produce the
      // same picture.
      state = state * 1664525u + 1013904223u;
      image.row(y)[x] = 0xFF000000u | (state >> 8);
    }
  return image;
}

// With one preview pixel per buffer pixel, a quarter turn is the preview turned exactly, and
// nothing is drawn outside imageRect.
TEST(PlacedImage, QuarterTurnIsAnExactTurn) {
  for (const QSize source : {QSize(30, 20), QSize(20, 30)}) {
    for (const QuarterTurn rot :
         {QuarterTurn::Clockwise, QuarterTurn::CounterClockwise, QuarterTurn::Half}) {
      for (const int ratio : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << source.width() << "x" << source.height() << " rot "
                                          << StoredNumber(rot) << " ratio " << ratio);
        CropFrame frame;
        frame.layout.rot = rot;
        frame.ComputeAspect(std::nullopt, source.width(), source.height());
        frame.FitFrame(200, 150, source.width(), source.height());
        const Rect &r = frame.imageRect;
        // A half turn keeps width and height, while a quarter turn swaps them. The preview is
        // therefore made with swapped sides, so that once turned it fills the rectangle one to
        // one.
        const Image preview = rot == QuarterTurn::Half ? Noise(r.w * ratio, r.h * ratio)
                                                       : Noise(r.h * ratio, r.w * ratio);
        Image target(200 * ratio, 150 * ratio, PixelFormat::Rgb24);
        ASSERT_TRUE(DrawPlacedImage(target, preview, frame, 2, ratio));
        // The expected picture comes from OrientImage, a separate route from the drawing under
        // test.
        const Image want = imaging::OrientImage(preview, QuarterTurnOrientation(rot));
        // Mismatches are counted so that a bad turn gives one failure instead of thousands.
        int wrong = 0;
        for (int y = 0; y < want.height(); ++y)
          for (int x = 0; x < want.width(); ++x)
            wrong += target.pixel(r.x * ratio + x, r.y * ratio + y) != want.pixel(x, y);
        EXPECT_EQ(wrong, 0);
        // Walks a ring one screen pixel outside the rectangle; the inclusive bounds take in its
        // corners.
        for (int y = r.y - 1; y <= r.y + r.h; ++y) {
          EXPECT_EQ(target.pixel((r.x - 1) * ratio, y * ratio), kWhite) << y;
          EXPECT_EQ(target.pixel((r.x + r.w) * ratio, y * ratio), kWhite) << y;
        }
        for (int x = r.x - 1; x <= r.x + r.w; ++x) {
          EXPECT_EQ(target.pixel(x * ratio, (r.y - 1) * ratio), kWhite) << x;
          EXPECT_EQ(target.pixel(x * ratio, (r.y + r.h) * ratio), kWhite) << x;
        }
      }
    }
  }
}

TEST(PlacedImage, FollowsTheLayout) {
  const Image source = Quadrants();
  CropFrame frame;
  frame.ComputeAspect(std::nullopt, 30, 20);
  frame.FitFrame(200, 150, 30, 20); // image (13, 17, 174, 116)
  // Written directly because SetPanX refuses a pan while frame and image coincide. The image now
  // spans x 23 to 196, so 15 is background and 195, past the unpanned edge, is green.
  frame.layout.panX = 10;
  Image target(200, 150, PixelFormat::Rgb24);
  imaging::Image stale(200, 150, PixelFormat::Rgb24); // black: the clear must cover it
  ASSERT_TRUE(DrawPlacedImage(stale, source, frame));
  EXPECT_EQ(stale.pixel(15, 60), kWhite);
  EXPECT_EQ(stale.pixel(26, 60), kRed);
  EXPECT_EQ(stale.pixel(195, 60), kGreen);

  frame.layout.panX = 0;
  // About the centre (100, 75), the probe (110, 40) comes from 35 left of and 10 above the
  // source's centre, which is red; (90, 40) comes from 10 below it, which is blue.
  frame.layout.angle = 90; // turned clockwise about the image centre: red now top-right
  ASSERT_TRUE(DrawPlacedImage(target, source, frame));
  EXPECT_EQ(target.pixel(110, 40), kRed);
  EXPECT_EQ(target.pixel(90, 40), kBlue);

  Image null;
  EXPECT_FALSE(DrawPlacedImage(target, null, frame));
}

} // namespace
} // namespace quorvix::framing
