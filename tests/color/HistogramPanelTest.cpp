#include "color/HistogramPanel.h"

#include <gtest/gtest.h>

namespace quorvix::color {
namespace {

using imaging::Image;
using imaging::PixelFormat;

constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kBackground = 0xFFC0C0C0u;

int CountPixels(const Image &image, uint32_t value, int column = -1) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((column < 0 || x == column) && image.pixel(x, y) == value) {
        ++n;
      }
    }
  }
  return n;
}

TEST(HistogramPanel, Activity) {
  EXPECT_FALSE(HistogramActive(684, true, true, false));
  EXPECT_TRUE(HistogramActive(685, true, true, false));
  EXPECT_FALSE(HistogramActive(900, false, true, false));
  EXPECT_FALSE(HistogramActive(900, true, false, false));
  EXPECT_FALSE(HistogramActive(900, true, true, true));
  EXPECT_EQ(HistogramPanelOrigin(1000, 685), QPoint(874, 167));
  EXPECT_EQ(HistogramPanelOrigin(1000, 900), QPoint(874, 274));
}

TEST(HistogramPanel, BarHeights) {
  EXPECT_EQ(HistogramDivisor(300, 200), 60);
  EXPECT_EQ(HistogramDivisor(30, 33), 0);
  Histograms h;
  h.histRed[200] = 700; // 1200 values on levels 200 and 201: 20 pixels
  h.histGreen[201] = 300;
  h.histBlue[200] = 200;
  h.histBlue[202] = 60 * 500; // cut at the panel height
  h.histGreen[4] = 59;        // below one unit
  const auto bars = HistogramBars(h, 60);
  EXPECT_EQ(bars[100], 20);
  EXPECT_EQ(bars[101], 109);
  EXPECT_EQ(bars[2], 0);
  EXPECT_EQ(HistogramBars(h, 0), (std::array<int, 128>{})); // no bars without a divisor
}

TEST(HistogramPanel, DrawsABarOfTheCountedHeight) {
  Histograms h;
  h.histRed[200] = 700;
  h.histGreen[201] = 300;
  h.histBlue[200] = 200;
  Image panel(109, 109, PixelFormat::Rgb24);
  ASSERT_TRUE(DrawHistogramPanel(panel, h, IdentityToneTables(), 300, 200));
  // Level 200 is at x = 85.16; the curves pass far above the bar there.
  EXPECT_EQ(CountPixels(panel, kGrey), 20);
  EXPECT_EQ(CountPixels(panel, kGrey, 85), 20);
  EXPECT_EQ(panel.pixel(85, 108), kGrey);
  EXPECT_EQ(panel.pixel(85, 89), kGrey);
  EXPECT_EQ(panel.pixel(85, 88), kBackground);

  // The same counts in a frame below 1000 pixels: no bars, curves as usual.
  ASSERT_TRUE(DrawHistogramPanel(panel, h, IdentityToneTables(), 30, 30));
  EXPECT_EQ(CountPixels(panel, kGrey), 0);
  EXPECT_LT(CountPixels(panel, kBackground), 109 * 109);
}

TEST(HistogramPanel, DenseScreensDrawTheSameBarAtTheirOwnPixels) {
  // Ratio 2: four times the pixels counted in a frame of twice the sides, the same bar drawn
  // at twice the width and height in a panel of twice the side.
  EXPECT_EQ(HistogramPanelPixels(1.0), 109);
  EXPECT_EQ(HistogramPanelPixels(2.0), 218);
  EXPECT_EQ(HistogramPanelPixels(1.5), 164);
  Histograms h;
  h.histRed[200] = 4 * 700;
  h.histGreen[201] = 4 * 300;
  h.histBlue[200] = 4 * 200;
  Image panel(218, 218, PixelFormat::Rgb24);
  ASSERT_TRUE(DrawHistogramPanel(panel, h, IdentityToneTables(), 600, 400));
  // Level 200 at x = 170.3: columns 169 and 170. The line's square end, half its width, adds
  // one pixel row on top: 20.5 units where ratio 1 has 20, beneath notice.
  EXPECT_EQ(CountPixels(panel, kGrey), 2 * 41);
  EXPECT_EQ(CountPixels(panel, kGrey, 169) + CountPixels(panel, kGrey, 170), 2 * 41);
  EXPECT_EQ(panel.pixel(170, 217), kGrey);
  EXPECT_EQ(panel.pixel(170, 177), kGrey);
  EXPECT_EQ(panel.pixel(170, 176), kBackground);
}

TEST(HistogramPanel, CurvesFollowTheTables) {
  Image panel(109, 109, PixelFormat::Rgb24);
  // Neutral: the three curves coincide and blue, drawn last, is on top.
  ASSERT_TRUE(DrawHistogramPanel(panel, Histograms{}, IdentityToneTables(), 300, 200));
  const uint32_t onDiagonal = panel.pixel(54, 54);
  EXPECT_GT(onDiagonal & 0xFF, (onDiagonal >> 16) & 0xFF);
  EXPECT_EQ(panel.pixel(5, 5), kBackground);

  // Brightness 50: the curves start at output 90, y = 70.3 at the left edge.
  ASSERT_TRUE(
      DrawHistogramPanel(panel, Histograms{}, ComputeToneTables({50, 0, 0, 0, 0}), 300, 200));
  bool drawnNear70 = false;
  for (int y = 68; y <= 72; ++y) {
    drawnNear70 = drawnNear70 || panel.pixel(0, y) != kBackground;
  }
  EXPECT_TRUE(drawnNear70);
  EXPECT_EQ(panel.pixel(0, 100), kBackground);
  EXPECT_EQ(panel.pixel(0, 40), kBackground);
}

TEST(HistogramPanel, RefusesAPanelOfAnotherSize) {
  for (const QSize size : {QSize(100, 109), QSize(218, 217), QSize(108, 108)}) {
    Image panel(size.width(), size.height(), PixelFormat::Rgb24);
    EXPECT_FALSE(DrawHistogramPanel(panel, Histograms{}, IdentityToneTables(), 300, 200))
        << size.width() << " x " << size.height();
  }
}

} // namespace
} // namespace quorvix::color
