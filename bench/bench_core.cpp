// The display-free core on every control movement and drag step: the tone tables and the
// containment test behind each setter candidate.

#include "color/ToneCurves.h"
#include "framing/CropFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using quorvix::color::ColorSettings;
using quorvix::color::ToneTables;
using quorvix::framing::CropFrame;

// Settings with three different color offsets, so that all three tables are worked out.
const ColorSettings kSettings[] = {
    {5, -20, 3, -7, 12}, {-30, 40, 50, -50, 0}, {50, 50, -10, 20, 5}, {-50, -50, 7, 0, -7}};

void BM_ComputeToneTables(benchmark::State &state) {
  ToneTables tables;
  size_t n = 0;
  for (auto _ : state) {
    quorvix::color::ComputeToneTables(kSettings[n++ & 3], tables);
    benchmark::DoNotOptimize(tables);
  }
}
BENCHMARK(BM_ComputeToneTables);

// Neutral colors, the common case while only brightness and contrast are moved: one table is
// worked out and copied.
void BM_ComputeToneTablesNeutralColors(benchmark::State &state) {
  ToneTables tables;
  int32_t n = 0;
  for (auto _ : state) {
    quorvix::color::ComputeToneTables({(n++ % 101) - 50, 17, 0, 0, 0}, tables);
    benchmark::DoNotOptimize(tables);
  }
}
BENCHMARK(BM_ComputeToneTablesNeutralColors);

// Reference: the 768 double-precision powers the curves are defined by, evaluated one by one.
void BM_Reference768Powers(benchmark::State &state) {
  double sum = 0.0;
  for (auto _ : state) {
    for (int c = 0; c < 3; ++c) {
      const double q = 0.9 + 0.1 * c;
      for (int i = 0; i < 256; ++i) {
        sum += std::pow(i / 127.3, q);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Reference768Powers);

// A turned, zoomed frame that fits, so that all four corners are tested.
void BM_FrameFitsTurnedZoomed(benchmark::State &state) {
  CropFrame frame;
  frame.ComputeAspect(
      quorvix::framing::SizePresetValue{{}, quorvix::framing::SizeUnit::Ratio, 4, 3}, 6000, 4000);
  frame.FitFrame(1771, 889, 6000, 4000);
  frame.layout.zoom = 1.6f;
  frame.layout.angle = 7.3f;
  frame.layout.panX = 12.5f;
  frame.layout.panY = -8.0f;
  if (!frame.FrameFits(frame.layout)) {
    state.SkipWithError("frame does not fit");
    return;
  }
  quorvix::framing::CropLayout candidate = frame.layout;
  for (auto _ : state) {
    benchmark::DoNotOptimize(candidate);
    bool fits = frame.FrameFits(candidate);
    benchmark::DoNotOptimize(fits);
  }
}
BENCHMARK(BM_FrameFitsTurnedZoomed);

} // namespace

BENCHMARK_MAIN();
