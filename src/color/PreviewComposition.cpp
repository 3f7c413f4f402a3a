#include "color/PreviewComposition.h"

#include "color/ColorTransform.h"
#include "color/ToneMap.h"

#include "imaging/Drawing.h"
#include "imaging/Parallel.h"

#include <algorithm>
#include <vector>

namespace quorvix::color {

namespace {

using imaging::HatchIsBlack;

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Each channel halved with the remainder dropped: 255 -> 127, 1 -> 0.
inline uint32_t Halve(uint32_t p) {
  return ((p >> 1) & 0x007F7F7Fu) | kOpaque;
}

// The hatch in cells of `scale` pixels (the pixels of one screen pixel).
inline uint32_t Hatch(int x, int y, int scale) {
  return HatchIsBlack(x / scale, y / scale) ? kBlack : kWhite;
}

// Counts of the placed image's levels inside the frame, in two sets.
struct InputCounts {
  int32_t red[2][256];
  int32_t green[2][256];
  int32_t blue[2][256];
};

void AddLevels(const InputCounts &c, LevelCounts &levels) {
  for (int i = 0; i < 256; ++i) {
    levels.red[i] += c.red[0][i] + c.red[1][i];
    levels.green[i] += c.green[0][i] + c.green[1][i];
    levels.blue[i] += c.blue[0][i] + c.blue[1][i];
  }
}

// The count of an output level is the sum of the counts of the input levels that the table
// maps to it.
void OutputCounts(const LevelCounts &levels, const ToneTables &tables, Histograms &h) {
  h = Histograms{};
  for (int i = 0; i < 256; ++i) {
    h.histRed[tables.lutRed[i]] += levels.red[i];
    h.histGreen[tables.lutGreen[i]] += levels.green[i];
    h.histBlue[tables.lutBlue[i]] += levels.blue[i];
  }
}

struct Geometry {
  int width, height;
  int left, top, right, bottom; // frame: [left, right) x [top, bottom), clipped to the image
  int scale;                    // the ring's width and hatch cell
  // Hatched columns [ringLeft, left) and [right, ringRight), clipped; empty when outside.
  int ringLeft, ringRight;
};

void HalveSpan(const uint32_t *in, uint32_t *out, int begin, int end) {
  for (int x = begin; x < end; ++x) {
    out[x] = Halve(in[x]);
  }
}

void ComposeRows(const imaging::Image &placed, imaging::Image &composed, const Geometry &g,
                 const ToneMap &t, const ColorTransform *display, InputCounts *counts, int rowBegin,
                 int rowEnd) {
  for (int y = rowBegin; y < rowEnd; ++y) {
    const uint32_t *in = placed.row(y);
    uint32_t *out = composed.row(y);
    if (y < g.top || y >= g.bottom) {
      HalveSpan(in, out, 0, g.width);
      if (((y >= g.top - g.scale && y < g.top) || (y >= g.bottom && y < g.bottom + g.scale)) &&
          g.right > g.left) {
        // The ring's top and bottom rows, corners included.
        const int from = std::max(g.left - g.scale, 0);
        const int to = std::min(g.right + g.scale, g.width);
        for (int x = from; x < to; ++x) {
          out[x] = Hatch(x, y, g.scale);
        }
      }
      if (display)
        display->Row(out, out, g.width);
      continue;
    }
    HalveSpan(in, out, 0, g.left);
    if (counts) {
      // Counted by input level, two pixels in two sets of counts, so that neither waits for
      // the table lookup or for the previous pixel's increment; ToOutputCounts folds them.
      InputCounts &c = *counts;
      int x = g.left;
      for (; x + 1 < g.right; x += 2) {
        const uint32_t p0 = in[x];
        const uint32_t p1 = in[x + 1];
        out[x] = t.Pixel(p0);
        out[x + 1] = t.Pixel(p1);
        ++c.red[0][(p0 >> 16) & 0xFF];
        ++c.green[0][(p0 >> 8) & 0xFF];
        ++c.blue[0][p0 & 0xFF];
        ++c.red[1][(p1 >> 16) & 0xFF];
        ++c.green[1][(p1 >> 8) & 0xFF];
        ++c.blue[1][p1 & 0xFF];
      }
      if (x < g.right) {
        const uint32_t p = in[x];
        out[x] = t.Pixel(p);
        ++c.red[0][(p >> 16) & 0xFF];
        ++c.green[0][(p >> 8) & 0xFF];
        ++c.blue[0][p & 0xFF];
      }
    } else {
      t.Row(in + g.left, out + g.left, g.right - g.left);
    }
    HalveSpan(in, out, g.right, g.width);
    for (int x = g.ringLeft; x < g.left; ++x) {
      out[x] = Hatch(x, y, g.scale);
    }
    for (int x = g.right; x < g.ringRight; ++x) {
      out[x] = Hatch(x, y, g.scale);
    }
    if (display)
      display->Row(out, out, g.width);
  }
}

} // namespace

bool ComposePreview(const imaging::Image &placed, imaging::Image &composed, const QRect &frame,
                    const ToneTables &tables, Histograms *histograms, int threads,
                    LevelCounts *levels, bool reuseLevels, int ringScale,
                    const ColorTransform *display) {
  if (placed.isNull() || composed.isNull() || placed.width() != composed.width() ||
      placed.height() != composed.height() || placed.format() != composed.format()) {
    return false;
  }

  Geometry g;
  g.width = placed.width();
  g.height = placed.height();
  // The fitting keeps the frame well inside the area; clipping only guards the pointers.
  g.left = std::clamp(frame.x(), 0, g.width);
  g.top = std::clamp(frame.y(), 0, g.height);
  g.right = std::clamp(frame.x() + frame.width(), g.left, g.width);
  g.bottom = std::clamp(frame.y() + frame.height(), g.top, g.height);
  const bool ring = g.right > g.left && g.bottom > g.top;
  g.scale = std::max(ringScale, 1);
  // A frame edge clipped by the image has no ring beyond it.
  g.ringLeft = ring && frame.x() >= 1 ? std::max(frame.x() - g.scale, 0) : g.left;
  g.ringRight =
      ring && g.right == frame.x() + frame.width() ? std::min(g.right + g.scale, g.width) : g.right;
  if (!ring) {
    // An empty frame: everything is outside and there is no ring.
    g.left = g.right = 0;
    g.top = g.bottom = 0;
    g.ringLeft = g.ringRight = 0;
  }

  const ToneMap t(tables);

  const QSize size(g.width, g.height);
  const bool reuse = histograms && levels && reuseLevels && levels->valid &&
                     levels->frame == frame && levels->size == size;
  const bool count = histograms && !reuse;

  const int bands = imaging::BandCount(g.height, threads);
  // One set of counts per band (a few kilobytes each); the sums are the same in any order.
  std::vector<InputCounts> bandCounts(count ? std::max(bands, 1) : 0, InputCounts{});
  const auto bandOf = [&](int begin) {
    int index = 0;
    while (index + 1 < bands && imaging::BandStart(g.height, bands, index + 1) <= begin) {
      ++index;
    }
    return index;
  };
  if (bands <= 1) {
    ComposeRows(placed, composed, g, t, display, count ? &bandCounts[0] : nullptr, 0, g.height);
  } else {
    imaging::ParallelRows(g.height, threads, [&](int begin, int end) {
      ComposeRows(placed, composed, g, t, display, count ? &bandCounts[bandOf(begin)] : nullptr,
                  begin, end);
    });
  }
  if (!histograms) {
    return true;
  }
  if (count) {
    LevelCounts counted;
    for (const InputCounts &c : bandCounts) {
      AddLevels(c, counted);
    }
    counted.frame = frame;
    counted.size = size;
    counted.valid = true;
    OutputCounts(counted, tables, *histograms);
    if (levels) {
      *levels = counted;
    }
  } else {
    OutputCounts(*levels, tables, *histograms);
  }
  return true;
}

} // namespace quorvix::color
