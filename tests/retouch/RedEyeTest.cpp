#include "retouch/RedEye.h"

#include "color/ColorTransform.h"
#include "color/ToneCurves.h"
#include "framing/CropLayout.h"
#include "imaging/Orientation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace quorvix::retouch;
using quorvix::framing::QuarterTurn;
using quorvix::imaging::Image;
using quorvix::imaging::PixelFormat;

namespace {
uint32_t Argb(int a, int r, int g, int b) {
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
} // namespace

TEST(RedEye, PixelFormula) {
  struct Case {
    uint32_t in, out;
  } cases[] = {
      {Argb(255, 200, 60, 40), Argb(255, 60, 50, 49)},
      {Argb(128, 180, 30, 90), Argb(128, 90, 52, 67)},
      {Argb(255, 100, 120, 90), 0},
      {Argb(255, 150, 80, 80), Argb(255, 80, 80, 80)},
      {Argb(255, 255, 0, 0), Argb(255, 0, 0, 0)},
      {Argb(255, 90, 90, 10), 0}, // red equal to the larger of green and blue: not reddish
  };
  for (const auto &c : cases)
    EXPECT_EQ(CorrectRedEyePixel(c.in), c.out) << std::hex << c.in;
}

TEST(RedEye, StrengthProfileThroughTheCentre) {
  const std::vector<int> p13 = {0, 107, 179, 223, 246, 254, 255, 254, 246, 223, 179, 107, 0};
  const std::vector<int> p7 = {0, 179, 246, 255, 246, 179, 0};
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(BrushStrength(13, i, 6), p13[i]) << i;
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(BrushStrength(7, i, 3), p7[i]) << i;
  EXPECT_EQ(BrushStrength(13, 0, 0), -1); // the box corner lies outside the round brush
}

TEST(RedEye, WheelCyclesBrushSizes) {
  int size = kDefaultBrushSize;
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i)
    seen.push_back(size = NextBrushSize(size, 120));
  EXPECT_EQ(seen, (std::vector<int>{19, 27, 7, 9, 13}));
  EXPECT_EQ(NextBrushSize(7, -120), 27);
  EXPECT_EQ(NextBrushSize(13, 0), 9);
}

TEST(RedEye, LoupeRectsClipAtTheImageBorders) {
  struct Case {
    int ix, iy, iw, ih;
    QRect a, b;
  } cases[] = {
      {500, 400, 1000, 800, QRect(436, 336, 128, 128), QRect(0, 0, 128, 128)},
      {10, 20, 1000, 800, QRect(0, 0, 74, 84), QRect(54, 44, 74, 84)},
      {990, 790, 1000, 800, QRect(926, 726, 74, 74), QRect(0, 0, 74, 74)},
      {1000, 800, 1000, 800, QRect(936, 736, 64, 64), QRect(0, 0, 64, 64)},
  };
  for (const auto &c : cases) {
    const LoupeRects r = ComputeLoupeRects(c.ix, c.iy, c.iw, c.ih);
    EXPECT_EQ(r.a, c.a) << c.ix << "," << c.iy;
    EXPECT_EQ(r.b, c.b) << c.ix << "," << c.iy;
  }
}

TEST(RedEye, UnturnDisplayPointByQuarterTurn) {
  // A 400 x 300 source shown in a 200 x 150 rectangle (not turned or
  // turned 180 degrees) or 150 x 200 (turned a quarter).
  EXPECT_EQ(UnturnDisplayPoint({50, 30}, QuarterTurn::None, 200, 150, 400, 300), QPoint(100, 60));
  EXPECT_EQ(UnturnDisplayPoint({50, 30}, QuarterTurn::Half, 200, 150, 400, 300), QPoint(300, 240));
  // Turned clockwise: the display's top-right corner is the source's top-left.
  EXPECT_EQ(UnturnDisplayPoint({150, 0}, QuarterTurn::Clockwise, 150, 200, 400, 300), QPoint(0, 0));
  EXPECT_EQ(UnturnDisplayPoint({0, 0}, QuarterTurn::CounterClockwise, 150, 200, 400, 300),
            QPoint(400, 0));
}

TEST(RedEye, BrushCentreUndoesTheLoupeTurn) {
  EXPECT_EQ(BrushCentre({5, -3}, QuarterTurn::None, 0.0f), QPoint(69, 61));
  // Turned 180 degrees the offset is mirrored about the loupe's centre (63.5, 63.5).
  EXPECT_EQ(BrushCentre({5, 0}, QuarterTurn::Half, 0.0f), QPoint(58, 63));
  // Turned 90 degrees clockwise: a pointer movement to the right is a movement up in the source.
  EXPECT_EQ(BrushCentre({10, 0}, QuarterTurn::Clockwise, 0.0f), QPoint(64, 53));
}

TEST(RedEye, DabOutsideTheValidPartIsSkipped) {
  Image mask(kLoupeSize, kLoupeSize, PixelFormat::Argb32);
  const QRect b(54, 0, 74, 128); // left part of the loupe lies outside the image
  EXPECT_FALSE(PaintDab(mask, b, QPoint(58, 64), 13, true)); // box starts at x = 52
  for (int y = 0; y < kLoupeSize; ++y)
    for (int x = 0; x < kLoupeSize; ++x)
      ASSERT_EQ(mask.pixel(x, y), 0u);
  EXPECT_TRUE(PaintDab(mask, b, QPoint(60, 64), 13, true)); // box starts at x = 54
  EXPECT_EQ(mask.pixel(60, 64) >> 24, 255u);
}

TEST(RedEye, AddKeepsTheMaximumAndRemoveCaps) {
  Image mask(kLoupeSize, kLoupeSize, PixelFormat::Argb32);
  const QRect b(0, 0, kLoupeSize, kLoupeSize);
  mask.row(64)[62] = 200u << 24; // stronger than the dab at this point (179)
  ASSERT_TRUE(PaintDab(mask, b, QPoint(64, 64), 7, true));
  EXPECT_EQ(mask.pixel(62, 64) >> 24, 200u); // kept: adding never weakens
  EXPECT_EQ(mask.pixel(63, 64) >> 24, 246u);
  EXPECT_EQ(mask.pixel(64, 64), 255u << 24); // full strength, color 0
  EXPECT_EQ(mask.pixel(61, 64), 0u);         // the rim adds nothing
  ASSERT_TRUE(PaintDab(mask, b, QPoint(64, 64), 7, false));
  EXPECT_EQ(mask.pixel(64, 64) >> 24, 0u);  // capped to 255 - 255
  EXPECT_EQ(mask.pixel(63, 64) >> 24, 9u);  // capped to 255 - 246
  EXPECT_EQ(mask.pixel(62, 64) >> 24, 76u); // capped to 255 - 179
}

TEST(RedEye, CorrectionPassRecolorsOnlyMaskedPixels) {
  Image mask(kLoupeSize, kLoupeSize, PixelFormat::Argb32);
  Image src(kLoupeSize, kLoupeSize, PixelFormat::Rgb24);
  src.row(3)[3] = Argb(255, 200, 60, 40);
  src.row(3)[4] = Argb(255, 200, 60, 40);
  mask.row(3)[3] = 255u << 24;
  mask.row(3)[4] = 0x00123456u; // no alpha: cleared
  CorrectionPass(mask, src, QRect(0, 0, 8, 8));
  EXPECT_EQ(mask.pixel(3, 3), Argb(255, 60, 50, 49));
  EXPECT_EQ(mask.pixel(4, 3), 0u);
}

// The loupe turns about its centre and keeps its size: a plain quarter turn is the loupe
// turned exactly, and a hair of fine rotation on top of it moves no pixel inside (its
// interpolation may round a level off).
TEST(RedEye, LoupeQuarterTurnIsAnExactTurn) {
  Image noise(kLoupeSize, kLoupeSize, PixelFormat::Rgb24);
  uint32_t state = 7;
  for (int y = 0; y < kLoupeSize; ++y)
    for (int x = 0; x < kLoupeSize; ++x) {
      state = state * 1664525u + 1013904223u;
      noise.row(y)[x] = 0xFF000000u | (state >> 8);
    }
  const quorvix::color::ToneTables tables = quorvix::color::IdentityToneTables();
  const QRect b(0, 0, kLoupeSize, kLoupeSize);
  for (const QuarterTurn rot :
       {QuarterTurn::Clockwise, QuarterTurn::CounterClockwise, QuarterTurn::Half}) {
    const Image want =
        quorvix::imaging::OrientImage(noise, quorvix::framing::QuarterTurnOrientation(rot));
    for (const float angle : {0.0f, 0.001f}) {
      SCOPED_TRACE(::testing::Message() << "rot " << StoredNumber(rot) << " angle " << angle);
      RedEyeLoupe loupe;
      CopyRect(noise, b, loupe.loupeSource, b);
      RenderLoupe(loupe, b, false, tables, rot, angle);
      const int edge = angle == 0.0f ? 0 : 1; // the slightly turned border may show grey
      int worst = 0;
      for (int y = edge; y < kLoupeSize - edge; ++y)
        for (int x = edge; x < kLoupeSize - edge; ++x)
          for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int(loupe.loupeSource.pixel(x, y) >> shift & 0xFF) -
                                             int(want.pixel(x, y) >> shift & 0xFF)));
      EXPECT_LE(worst, angle == 0.0f ? 0 : 2);
    }
  }
}

namespace quorvix::retouch {
namespace {

// A wide-gamut picture's loupe is shown as the preview around it: every pixel, the grey
// outside the source's rectangle included, converted for the screen after the tables.
TEST(RedEye, LoupeIsConvertedForTheScreenAfterTheTables) {
  const QByteArray p3 = QColorSpace(QColorSpace::DisplayP3).iccProfile();
  const auto display = color::ColorTransform::Between(std::vector<uint8_t>(p3.begin(), p3.end()),
                                                      QColorSpace(QColorSpace::SRgb));
  ASSERT_NE(display, nullptr);
  color::ToneTables tables = color::IdentityToneTables();
  for (int i = 0; i < 256; ++i)
    tables.lutRed[i] = uint8_t(255 - i);
  const QRect b(20, 10, 80, 90); // the rest of the loupe is grey
  RedEyeLoupe plain, converted;
  for (RedEyeLoupe *loupe : {&plain, &converted})
    for (int y = 0; y < kLoupeSize; ++y)
      for (int x = 0; x < kLoupeSize; ++x)
        loupe->loupeSource.row(y)[x] =
            0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y) << 8 | 200u;
  RenderLoupe(plain, b, false, tables, framing::QuarterTurn::None, 0.0f);
  RenderLoupe(converted, b, false, tables, framing::QuarterTurn::None, 0.0f, display.get());
  for (int y = 0; y < kLoupeSize; ++y)
    for (int x = 0; x < kLoupeSize; ++x)
      ASSERT_EQ(converted.loupeSource.pixel(x, y), display->Pixel(plain.loupeSource.pixel(x, y)))
          << x << ", " << y;
}

} // namespace
} // namespace quorvix::retouch
