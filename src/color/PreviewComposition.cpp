#include "color/PreviewComposition.h"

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

inline uint32_t Hatch(int x, int y) {
  return HatchIsBlack(x, y) ? kBlack : kWhite;
}

// The tables spread to the pixel's bit positions, so a corrected pixel is three loads and two
// ors.
struct PixelTables {
  uint32_t red[256];
  uint32_t green[256];
  uint32_t blue[256];
};

struct Geometry {
  int width, height;
  int left, top, right, bottom; // frame: [left, right) x [top, bottom), clipped to the image
  int ringLeft, ringRight;      // hatched columns left - 1 and right, or -1 when outside
};

void HalveSpan(const uint32_t *in, uint32_t *out, int begin, int end) {
  for (int x = begin; x < end; ++x) {
    out[x] = Halve(in[x]);
  }
}

void ComposeRows(const imaging::Image &placed, imaging::Image &composed, const Geometry &g,
                 const PixelTables &t, Histograms *counts, int rowBegin, int rowEnd) {
  for (int y = rowBegin; y < rowEnd; ++y) {
    const uint32_t *in = placed.row(y);
    uint32_t *out = composed.row(y);
    if (y < g.top || y >= g.bottom) {
      HalveSpan(in, out, 0, g.width);
      if ((y == g.top - 1 || y == g.bottom) && g.right > g.left) {
        // The ring's top and bottom rows, corners included.
        const int from = std::max(g.left - 1, 0);
        const int to = std::min(g.right + 1, g.width);
        for (int x = from; x < to; ++x) {
          out[x] = Hatch(x, y);
        }
      }
      continue;
    }
    HalveSpan(in, out, 0, g.left);
    if (counts) {
      int32_t *hr = counts->histRed.data();
      int32_t *hg = counts->histGreen.data();
      int32_t *hb = counts->histBlue.data();
      for (int x = g.left; x < g.right; ++x) {
        const uint32_t p = in[x];
        const uint32_t r = t.red[(p >> 16) & 0xFF];
        const uint32_t gr = t.green[(p >> 8) & 0xFF];
        const uint32_t b = t.blue[p & 0xFF];
        out[x] = kOpaque | r | gr | b;
        ++hr[r >> 16];
        ++hg[gr >> 8];
        ++hb[b];
      }
    } else {
      for (int x = g.left; x < g.right; ++x) {
        const uint32_t p = in[x];
        out[x] = kOpaque | t.red[(p >> 16) & 0xFF] | t.green[(p >> 8) & 0xFF] | t.blue[p & 0xFF];
      }
    }
    HalveSpan(in, out, g.right, g.width);
    if (g.ringLeft >= 0) {
      out[g.ringLeft] = Hatch(g.ringLeft, y);
    }
    if (g.ringRight >= 0) {
      out[g.ringRight] = Hatch(g.ringRight, y);
    }
  }
}

} // namespace

bool ComposePreview(const imaging::Image &placed, imaging::Image &composed, const QRect &frame,
                    const ToneTables &tables, Histograms *histograms, int threads) {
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
  g.ringLeft = ring && frame.x() - 1 >= 0 ? frame.x() - 1 : -1;
  g.ringRight = ring && g.right < g.width && g.right == frame.x() + frame.width() ? g.right : -1;
  if (!ring) {
    // An empty frame: everything is outside and there is no ring.
    g.left = g.right = 0;
    g.top = g.bottom = 0;
  }

  PixelTables t;
  for (int i = 0; i < 256; ++i) {
    t.red[i] = static_cast<uint32_t>(tables.lutRed[i]) << 16;
    t.green[i] = static_cast<uint32_t>(tables.lutGreen[i]) << 8;
    t.blue[i] = tables.lutBlue[i];
  }

  if (histograms) {
    *histograms = Histograms{};
  }
  const int bands = imaging::BandCount(g.height, threads);
  if (bands <= 1) {
    ComposeRows(placed, composed, g, t, histograms, 0, g.height);
    return true;
  }
  // Each band counts into its own histograms; the sums are the same in any order.
  std::vector<Histograms> bandCounts(histograms ? bands : 0);
  imaging::ParallelRows(g.height, threads, [&](int begin, int end) {
    Histograms *counts = nullptr;
    if (histograms) {
      int index = 0;
      while (index + 1 < bands && imaging::BandStart(g.height, bands, index + 1) <= begin) {
        ++index;
      }
      counts = &bandCounts[index];
    }
    ComposeRows(placed, composed, g, t, counts, begin, end);
  });
  for (const Histograms &b : bandCounts) {
    for (int v = 0; v < 256; ++v) {
      histograms->histRed[v] += b.histRed[v];
      histograms->histGreen[v] += b.histGreen[v];
      histograms->histBlue[v] += b.histBlue[v];
    }
  }
  return true;
}

} // namespace quorvix::color
