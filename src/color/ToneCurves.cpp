#include "color/ToneCurves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

// Natural logarithms of 0...255 (entry 0 unused), made once.
const std::array<double, 256> &LogTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 1; i < 256; ++i) {
      t[i] = std::log(static_cast<double>(i));
    }
    return t;
  }();
  return table;
}

// e^t for -700 <= t <= 0 within a few units in the last place: the argument is split by
// ln 2 and the rest summed as a series. Inline and branch-free, so the loops below vectorise.
inline double ExpNonPositive(double t) {
  constexpr double kLog2e = 1.4426950408889634;
  constexpr double kLn2Hi = 6.93147180369123816490e-01;
  constexpr double kLn2Lo = 1.90821492927058770002e-10;
  // Adding 1.5 * 2^52 rounds to an integer k and leaves it in the low mantissa bits.
  constexpr double kShift = 6755399441055744.0;
  const double shifted = t * kLog2e + kShift;
  const double k = shifted - kShift;
  const double r = (t - k * kLn2Hi) - k * kLn2Lo; // |r| <= 0.35
  // Taylor series to r^12, grouped in pairs to keep the dependency chains short.
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double r8 = r4 * r4;
  const double p01 = 1.0 + r;
  const double p23 = 1.0 / 2.0 + r * (1.0 / 6.0);
  const double p45 = 1.0 / 24.0 + r * (1.0 / 120.0);
  const double p67 = 1.0 / 720.0 + r * (1.0 / 5040.0);
  const double p89 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
  const double p1011 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
  const double p = (p01 + r2 * p23) + r4 * (p45 + r2 * p67) +
                   r8 * ((p89 + r2 * p1011) + r4 * (1.0 / 479001600.0));
  // Scale by 2^k through the exponent bits (k >= -1010, so the result stays normal).
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  bits = (bits + 1023) << 52;
  double scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return p * scale;
}

// The fast evaluation below is within 1e-11 of std::pow's result; entries whose value lies
// this close to a rounding boundary are worked out again with std::pow, so the tables are
// exactly those of std::pow, at a fraction of its cost.
constexpr double kRoundingGuard = 1e-9;

// withPow: every entry from std::pow, the reference the fast evaluation must equal.
void FillTable(const Line &line, float aEnd, float bEnd, bool withPow, ToneTable &table) {
  const std::array<double, 256> &ln = LogTable();
  const double a = aEnd;
  const double b = bEnd;
  const double mid = line.mid;
  const double xm = line.xm;
  const double slope = line.slope;
  // Both power curves meet the straight line at (xm, mid) with its slope.
  const double qLow = xm * slope / (mid - a);
  const double qHigh = slope * (255.0 - xm) / (b - mid);
  const auto exactY = [&](int i) {
    const double x = i;
    return x <= xm ? a + (mid - a) * std::pow(x / xm, qLow)
                   : b - (b - mid) * std::pow((255.0 - x) / (255.0 - xm), qHigh);
  };
  // The ratios are at least 1/255, so t = q * ln(ratio) >= -5.55 q stays in the range of
  // ExpNonPositive while q <= 100 (over the control range q stays below 10).
  const bool fast = !withPow && qLow <= 100.0 && qHigh <= 100.0;

  double y[256];
  if (fast) {
    // (x / xm)^q and ((255 - x) / (255 - xm))^q as e^(q * (ln n - ln d)). Inputs up to
    // split are on the lower branch (x <= xm); the two ends, where the power is 0, apart.
    const int split = std::clamp(static_cast<int>(std::floor(xm)), 0, 254);
    const double lnLow = std::log(xm);
    const double lnHigh = std::log(255.0 - xm);
    for (int i = 1; i <= split; ++i) {
      y[i] = a + (mid - a) * ExpNonPositive(qLow * (ln[i] - lnLow));
    }
    for (int i = split + 1; i < 255; ++i) {
      y[i] = b - (b - mid) * ExpNonPositive(qHigh * (ln[255 - i] - lnHigh));
    }
    y[0] = exactY(0);
    y[255] = exactY(255);
  } else {
    for (int i = 0; i < 256; ++i) {
      y[i] = exactY(i);
    }
  }

  for (int i = 0; i < 256; ++i) {
    const double r = y[i] + 0.5;
    double level = std::floor(r);
    if (fast && (r - level < kRoundingGuard || r - level > 1.0 - kRoundingGuard)) {
      level = std::floor(exactY(i) + 0.5);
    }
    table[i] = static_cast<uint8_t>(static_cast<int>(level));
  }
}

void Compute(const ColorSettings &settings, bool withPow, ToneTables &tables) {
  // The controls never leave -50...50; values from elsewhere are held to that range, outside
  // of which the curves are not defined.
  const auto limit = [](int32_t v) { return std::clamp(v, kColorMin, kColorMax); };
  const ColorSettings s{limit(settings.brightness), limit(settings.contrast), limit(settings.red),
                        limit(settings.green), limit(settings.blue)};
  // Integer average, truncated toward zero: raising one color lowers the other two a little.
  const int32_t avg = (s.red + s.green + s.blue) / 3;
  const int32_t offsets[3] = {s.red - avg, s.green - avg, s.blue - avg};

  const double e = s.contrast > 0 ? std::pow(static_cast<double>(s.contrast),
                                             static_cast<double>(kContrastExponent))
                                  : static_cast<double>(s.contrast);
  const double k = s.brightness * static_cast<double>(kBrightnessFactor);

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
    // Channels with equal offsets have equal lines and ends, hence equal tables.
    if (c > 0 && offsets[c] == offsets[c - 1]) {
      *out[c] = *out[c - 1];
      continue;
    }
    if (c == 2 && offsets[2] == offsets[0]) {
      *out[2] = *out[0];
      continue;
    }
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
    FillTable(lines[c], static_cast<float>(a), static_cast<float>(b), withPow, *out[c]);
  }
}

} // namespace

void ComputeToneTables(const ColorSettings &settings, ToneTables &tables) {
  Compute(settings, false, tables);
}

void ComputeToneTablesWithPow(const ColorSettings &settings, ToneTables &tables) {
  Compute(settings, true, tables);
}

ToneTables IdentityToneTables() {
  ToneTables tables;
  for (int i = 0; i < 256; ++i) {
    tables.lutRed[i] = tables.lutGreen[i] = tables.lutBlue[i] = static_cast<uint8_t>(i);
  }
  return tables;
}

} // namespace quorvix::color
