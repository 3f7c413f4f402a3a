#include "color/ToneCurves.h"

#include <algorithm>
#include <cmath>

namespace quorvix::color {

namespace {

// The curve constants are single-precision values used at that precision, so the tables
// come out the same on every build.
constexpr float kBrightnessFactor = 1.8f;
constexpr float kOneThird = 1.0f / 3.0f;
constexpr float kOne255th = 1.0f / 255.0f;
constexpr float kContrastExponent = 1.15f;

// The straight tone line of one channel. These values are rounded to single precision as
// soon as each is computed, from the already rounded values before it.
struct Line {
  float low;
  float high;
  float slope;
  float mid;
  float xm;
};

Line ToneLine(double k, double e, int32_t offset) {
  Line line;
  line.low = static_cast<float>(k - e + offset * static_cast<double>(kOneThird));
  line.high = static_cast<float>(k + e + offset + 255.0);
  line.slope = static_cast<float>((static_cast<double>(line.high) - line.low) *
                                  static_cast<double>(kOne255th));
  line.mid = static_cast<float>((std::max(static_cast<double>(line.low), 0.0) +
                                 std::min(static_cast<double>(line.high), 255.0)) *
                                0.5);
  line.xm = static_cast<float>((static_cast<double>(line.mid) - line.low) / line.slope);
  return line;
}

void FillTable(const Line &line, float aEnd, float bEnd, ToneTable &table) {
  const double a = aEnd;
  const double b = bEnd;
  const double mid = line.mid;
  const double xm = line.xm;
  const double slope = line.slope;
  // Both power curves meet the straight line at (xm, mid) with its slope.
  const double qLow = xm * slope / (mid - a);
  const double qHigh = slope * (255.0 - xm) / (b - mid);
  for (int i = 0; i < 256; ++i) {
    const double x = i;
    double y;
    if (x <= xm) {
      y = a + (mid - a) * std::pow(x / xm, qLow);
    } else {
      y = b - (b - mid) * std::pow((255.0 - x) / (255.0 - xm), qHigh);
    }
    table[i] = static_cast<uint8_t>(static_cast<int>(std::floor(y + 0.5)));
  }
}

} // namespace

void ComputeToneTables(const ColorSettings &s, ToneTables &tables) {
  // Integer average, truncated toward zero: raising one color lowers the other two a little.
  const int32_t avg = (s.rd + s.gr + s.bl) / 3;
  const int32_t offsets[3] = {s.rd - avg, s.gr - avg, s.bl - avg};

  const double e =
      s.cntr > 0 ? std::pow(static_cast<double>(s.cntr), static_cast<double>(kContrastExponent))
                 : static_cast<double>(s.cntr);
  const double k = s.dnst * static_cast<double>(kBrightnessFactor);

  Line lines[3];
  for (int c = 0; c < 3; ++c) {
    lines[c] = ToneLine(k, e, offsets[c]);
  }

  // The most extreme ends over the three channels and the midpoints of their channels.
  // Channels with equal ends have equal offsets, so the first of them serves.
  int lowest = 0;
  int highest = 0;
  for (int c = 1; c < 3; ++c) {
    if (lines[c].low < lines[lowest].low) {
      lowest = c;
    }
    if (lines[c].high > lines[highest].high) {
      highest = c;
    }
  }
  const double bigL = lines[lowest].low;
  const double mL = lines[lowest].mid;
  const double bigH = lines[highest].high;
  const double mH = lines[highest].mid;

  ToneTable *out[3] = {&tables.lutRed, &tables.lutGreen, &tables.lutBlue};
  for (int c = 0; c < 3; ++c) {
    // Halfway between the channel's own end and the most extreme one, then pulled into range
    // by the map that keeps the extreme channel's midpoint, so that nothing clips.
    double a = (bigL + lines[c].low) / 2.0;
    double b = (bigH + lines[c].high) / 2.0;
    if (bigL < 0.0) {
      a = mL - (mL - a) * mL / (mL - bigL);
    }
    if (bigH > 255.0) {
      b = mH + (b - mH) * (255.0 - mH) / (bigH - mH);
    }
    FillTable(lines[c], static_cast<float>(a), static_cast<float>(b), *out[c]);
  }
}

ToneTables IdentityToneTables() {
  ToneTables tables;
  for (int i = 0; i < 256; ++i) {
    tables.lutRed[i] = tables.lutGreen[i] = tables.lutBlue[i] = static_cast<uint8_t>(i);
  }
  return tables;
}

} // namespace quorvix::color
