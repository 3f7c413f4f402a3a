/*
 * Checks the tables that ComputeToneTables makes from brightness, contrast and three color
 * controls: one 256-entry table per channel. A list of known settings pins down single levels, and
 * smaller tests cover neutral and out-of-range settings. Two sweeps then run over a grid of
 * settings, one for the general shape of the curves, one to compare the fast evaluation entry by
 * entry with ComputeToneTablesWithPow.
 */
#include "color/ToneCurves.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorvix::color {
namespace {

using Points = std::vector<std::pair<int, int>>;

// Green and blue fall back in a chain, so a setting without a color cast lists its points once,
// and one where green and blue agree lists them twice.
struct ToneCase {
  ColorSettings settings; // brightness, contrast, red, green, blue
  Points red;
  Points green = {}; // empty: same points as red
  Points blue = {};  // empty: same points as green
};

// Labels failures with the settings that caused them. Within the control range the text has at
// most 25 characters, and snprintf cuts longer text instead of writing past the buffer.
std::string Name(const ColorSettings &s) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d, %d, %d, %d, %d)", s.brightness, s.contrast, s.red, s.green,
                s.blue);
  return text;
}

const Points kGreyBright10 = {{0, 18},    {1, 19},    {64, 82},  {128, 146},
                              {192, 206}, {254, 255}, {255, 255}};

// Each pair is input level and expected output. Contrast turns about level 128, which stays put:
// at contrast 50, level 64 drops by 25 to 39 and level 192 rises by 25 to 217.
const std::vector<ToneCase> kToneCases = {
    {{10, 0, 0, 0, 0}, kGreyBright10},
    {{50, 0, 0, 0, 0},
     {{0, 90}, {1, 91}, {64, 154}, {128, 212}, {192, 245}, {254, 255}, {255, 255}}},
    {{-50, 0, 0, 0, 0}, {{0, 0}, {1, 0}, {64, 10}, {128, 44}, {192, 102}, {254, 164}, {255, 165}}},
    {{0, 10, 0, 0, 0}, {{0, 0}, {1, 1}, {64, 59}, {128, 128}, {192, 197}, {254, 254}, {255, 255}}},
    {{0, 50, 0, 0, 0}, {{0, 0}, {1, 0}, {64, 39}, {128, 128}, {192, 217}, {254, 255}, {255, 255}}},
    {{0, -10, 0, 0, 0},
     {{0, 10}, {1, 11}, {64, 69}, {128, 128}, {192, 187}, {254, 244}, {255, 245}}},
    {{0, -50, 0, 0, 0},
     {{0, 50}, {1, 51}, {64, 89}, {128, 128}, {192, 167}, {254, 204}, {255, 205}}},
    // avg = 3
    {{0, 0, 10, 0, 0},
     {{0, 2}, {1, 3}, {64, 67}, {128, 133}, {192, 197}, {254, 254}, {255, 255}},
     {{0, 0}, {64, 63}, {128, 126}, {192, 189}, {255, 250}}},
    // avg = -3: the integer average truncates toward zero
    {{0, 0, -10, 0, 0},
     {{0, 0}, {64, 61}, {128, 123}, {192, 186}, {255, 250}},
     {{0, 2}, {64, 66}, {128, 130}, {192, 194}, {255, 255}}},
    {{0, 0, 50, -50, 0},
     {{0, 14}, {1, 16}, {64, 89}, {128, 161}, {192, 220}, {254, 255}, {255, 255}},
     {{0, 0}, {64, 42}, {128, 95}, {192, 152}, {255, 220}},
     {{0, 7}, {64, 65}, {128, 128}, {192, 189}, {255, 237}}},
    {{5, -20, 3, -7, 12},
     {{0, 28}, {64, 83}, {128, 138}, {192, 192}, {255, 250}},
     {{0, 26}, {64, 78}, {128, 131}, {192, 185}, {255, 245}},
     {{0, 29}, {64, 87}, {128, 144}, {192, 199}, {255, 254}}},
};

TEST(ToneCurves, KnownSettingsGiveKnownLevels) {
  for (const ToneCase &c : kToneCases) {
    SCOPED_TRACE(Name(c.settings));
    const ToneTables t = ComputeToneTables(c.settings);
    const Points &green = c.green.empty() ? c.red : c.green;
    // Falls back to the resolved green, not to c.green, which may itself be empty; with both
    // empty, blue is checked against red's points.
    const Points &blue = c.blue.empty() ? green : c.blue;
    for (auto [in, out] : c.red) {
      EXPECT_EQ(t.lutRed[in], out) << "red " << in;
    }
    for (auto [in, out] : green) {
      EXPECT_EQ(t.lutGreen[in], out) << "green " << in;
    }
    for (auto [in, out] : blue) {
      EXPECT_EQ(t.lutBlue[in], out) << "blue " << in;
    }
  }
}

TEST(ToneCurves, NeutralIsIdentity) {
  EXPECT_EQ(ComputeToneTables(ColorSettings{}), IdentityToneTables());
}

TEST(ToneCurves, OverwritesEveryEntry) {
  ToneTables t;
  // Identity holds 7 only at entry 7, so nearly any entry left unwritten would show in the
  // comparison.
  t.lutRed.fill(7);
  t.lutGreen.fill(7);
  t.lutBlue.fill(7);
  ComputeToneTables(ColorSettings{}, t);
  EXPECT_EQ(t, IdentityToneTables());
}

TEST(ToneCurves, ValuesBeyondTheRangeCountAsItsEnds) {
  // 51 and -51 are one step past the ends, 1000 and -999 far past. The integer extremes below
  // would overflow in ordinary arithmetic unless they are limited first.
  EXPECT_EQ(ComputeToneTables({1000, -999, 51, -51, 0}), ComputeToneTables({50, -50, 50, -50, 0}));
  EXPECT_EQ(ComputeToneTables({INT32_MIN, INT32_MAX, 0, 0, INT32_MIN}),
            ComputeToneTables({-50, 50, 0, 0, -50}));
}

// A grid of the whole control range, 11 values per control.
constexpr int kGrid[] = {-50, -37, -20, -7, -1, 0, 1, 7, 20, 37, 50};

// Over the grid: the curve construction must never need clamping (every level ends inside
// 0...255 without wrapping), never fold back, and treat equal color controls as no color
// cast.
TEST(ToneCurves, PropertiesHoldOverTheControlRange) {
  int checked = 0;
  for (int dnst : kGrid) {
    for (int cntr : kGrid) {
      for (int rd : kGrid) {
        for (int gr : kGrid) {
          for (int bl : kGrid) {
            const ColorSettings s{dnst, cntr, rd, gr, bl};
            const ToneTables t = ComputeToneTables(s);
            for (const ToneTable *table : {&t.lutRed, &t.lutGreen, &t.lutBlue}) {
              for (int i = 1; i < 256; ++i) {
                // Equal neighbours are allowed, because curves flatten at the ends: brightness 10
                // gives 255 for both 254 and 255.
                if ((*table)[i] < (*table)[i - 1]) {
                  ADD_FAILURE() << Name(s) << " falls at " << i;
                  // Stops at the first failure; a broken curve could otherwise report thousands of
                  // times over the grid.
                  return;
                }
              }
              // A level past either end would wrap around in a byte and show up as a fall
              // above; a table wrapped as a whole would lose its rise.
              if ((*table)[255] <= (*table)[0]) {
                ADD_FAILURE() << Name(s) << " does not rise";
                return;
              }
            }
            // Equal controls have to give three equal tables whatever their common value, not just
            // at zero.
            if (rd == gr && gr == bl && !(t.lutRed == t.lutGreen && t.lutGreen == t.lutBlue)) {
              ADD_FAILURE() << Name(s) << " gives a cast with equal colors";
              return;
            }
            ++checked;
          }
        }
      }
    }
  }
  // 161051 settings; shows that the loops really went through the whole grid.
  EXPECT_EQ(checked, 11 * 11 * 11 * 11 * 11);
}

// Over the grid, every entry of the fast evaluation equals the table made with std::pow.
// One thread per brightness value; each reports its first difference.
TEST(ToneCurves, FastTablesEqualPowTablesOverTheControlRange) {
  constexpr int kValues = static_cast<int>(std::size(kGrid));
  // Both vectors get their full size before a thread starts, and each thread writes only the
  // elements at its own d. That is why no lock is needed.
  std::vector<std::string> firstDifference(kValues);
  std::vector<int> compared(kValues, 0);
  std::vector<std::thread> threads;
  for (int d = 0; d < kValues; ++d)
    threads.emplace_back([&, d] {
      // d is captured by value because the loop changes it while threads run; the result vectors
      // are captured by reference.
      for (int cntr : kGrid)
        for (int rd : kGrid)
          for (int gr : kGrid)
            for (int bl : kGrid) {
              const ColorSettings s{kGrid[d], cntr, rd, gr, bl};
              ToneTables fast, pow;
              ComputeToneTables(s, fast);
              ComputeToneTablesWithPow(s, pow);
              ++compared[d];
              const ToneTable *f[] = {&fast.lutRed, &fast.lutGreen, &fast.lutBlue};
              const ToneTable *p[] = {&pow.lutRed, &pow.lutGreen, &pow.lutBlue};
              for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 256; ++i)
                  if ((*f[c])[i] != (*p[c])[i]) {
                    firstDifference[d] = Name(s) + " channel " + std::to_string(c) + " entry " +
                                         std::to_string(i) + ": " + std::to_string((*f[c])[i]) +
                                         " instead of " + std::to_string((*p[c])[i]);
                    // Leaves this thread's function only, so the other brightness values are still
                    // compared in full.
                    return;
                  }
            }
    });
  // All threads must have ended before the results are read below, and the vectors they write to
  // must outlive them.
  for (std::thread &t : threads)
    t.join();
  for (int d = 0; d < kValues; ++d) {
    EXPECT_EQ(firstDifference[d], "");
    // 14641 settings per brightness; a thread that stopped early falls short here as well.
    EXPECT_EQ(compared[d], 11 * 11 * 11 * 11);
  }
}

} // namespace
} // namespace quorvix::color
