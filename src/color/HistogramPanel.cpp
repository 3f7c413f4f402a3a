/*
 * Draws the histogram panel: grey bars for the pixel counts, with the three tone curves over them.
 * DrawHistogramPanel derives a divisor from the frame size, lets HistogramBars turn the counts
 * into bar heights, and paints in panel units that the painter scales to the real pixel size. Bars
 * come first, so the curves stay visible on top.
 */
#include "color/HistogramPanel.h"

#include "imaging/Drawing.h"

#include <algorithm>
#include <cmath>

namespace quorvix::color {

namespace {

constexpr uint32_t kBackground = 0xFFC0C0C0u;
constexpr uint32_t kBarColor = 0xFF808080u;
// Red, green, blue: the order of the `curves` array in DrawHistogramPanel, which shares its index.
constexpr uint32_t kCurveColors[3] = {0xFFC00000u, 0xFF008000u, 0xFF0000FFu};

} // namespace

bool HistogramActive(int clientHeight, bool imageLoaded, bool histoOption, bool shiftHeld) {
  return clientHeight >= kHistogramMinClientHeight && imageLoaded && histoOption && !shiftHeld;
}

int HistogramPanelPixels(double devicePixelRatio) {
  // A ratio below 1 does not shrink the panel, since DrawHistogramPanel refuses one smaller than
  // kHistogramSide.
  return std::max(kHistogramSide, static_cast<int>(std::lround(kHistogramSide * devicePixelRatio)));
}

int32_t HistogramDivisor(int32_t fw, int32_t fh) {
  // Multiplied in 64 bits: 50000 x 50000 pixels would overflow 32. A 4000 x 3000 frame gives a
  // divisor of 12000.
  const int64_t pixels = static_cast<int64_t>(fw) * fh;
  return pixels > 0 ? static_cast<int32_t>(pixels / 1000) : 0;
}

std::array<int, 128> HistogramBars(const Histograms &h, int32_t divisor) {
  std::array<int, 128> bars{};
  if (divisor <= 0) {
    return bars; // a frame below 1000 pixels: no bars
  }
  // Each bar covers two neighbouring levels in all three channels. With a divisor of 12000, counts
  // adding up to 600000 make a height of 50, before the limit to the panel's height.
  for (int i = 0; i < 256; i += 2) {
    // In 64 bits: six counts of a large frame can exceed 32 bits together.
    const int64_t sum = static_cast<int64_t>(h.histRed[i]) + h.histRed[i + 1] + h.histGreen[i] +
                        h.histGreen[i + 1] + h.histBlue[i] + h.histBlue[i + 1];
    const int64_t v = sum / divisor;
    bars[i / 2] = v > kHistogramSide ? kHistogramSide : static_cast<int>(v);
  }
  return bars;
}

bool DrawHistogramPanel(imaging::Image &panel, const Histograms &histograms,
                        const ToneTables &tables, int32_t fw, int32_t fh) {
  if (panel.isNull() || panel.width() < kHistogramSide || panel.height() != panel.width() ||
      panel.format() != imaging::PixelFormat::Rgb24) {
    return false;
  }
  imaging::Clear(panel, kBackground);
  const std::array<int, 128> bars = HistogramBars(histograms, HistogramDivisor(fw, fh));
  const float s = kHistogramScale;
  const float bottom = static_cast<float>(kHistogramSide);
  imaging::DrawingContext context(panel);
  QPainter &painter = context.painter();
  // One panel unit is this many pixels: lines one unit wide stay as heavy on any density.
  const double scale = static_cast<double>(panel.width()) / kHistogramSide;
  painter.scale(scale, scale);
  for (int i = 0; i < 256; i += 2) {
    const int v = bars[i / 2];
    if (v > 0) {
      const float x = static_cast<float>(i) * s;
      imaging::DrawLine(painter, QPointF(x, bottom), QPointF(x, bottom - static_cast<float>(v)),
                        kBarColor, imaging::LineSmoothing::Fast);
    }
  }
  const ToneTable *curves[3] = {&tables.lutRed, &tables.lutGreen, &tables.lutBlue};
  for (int m = 0; m < 256; m += 2) {
    for (int c = 0; c < 3; ++c) {
      const ToneTable &t = *curves[c];
      // Subtracting from 255 turns the curve upright, as y grows downwards. Each segment joins
      // levels m and m + 1 and the next starts at m + 2, so the curve is drawn with gaps; the last
      // one ends at entry 255.
      const QPointF from(static_cast<float>(m) * s, static_cast<float>(255 - t[m]) * s);
      const QPointF to(static_cast<float>(m + 1) * s, static_cast<float>(255 - t[m + 1]) * s);
      imaging::DrawLine(painter, from, to, kCurveColors[c], imaging::LineSmoothing::AntiAlias);
    }
  }
  return true;
}

} // namespace quorvix::color
