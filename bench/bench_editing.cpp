// One step of on-screen editing in the preview area of a 1920 x 1080 window (1771 x 889):
// a drag step redraws the placed image and recomposes with the histogram on; a color step
// recomputes the tables and recomposes from the placed image as it is.

#include "color/ColorTransform.h"
#include "color/HistogramPanel.h"
#include "color/PreviewComposition.h"
#include "color/ToneCurves.h"
#include "framing/CropFrame.h"
#include "framing/PlacedImage.h"
#include "imaging/Image.h"
#include "support/Fixtures.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace quorvix;

constexpr int kAreaW = 1920 - 149;
constexpr int kAreaH = 1080 - 191;
// A 6000 x 4000 photo is shown through its preview reduced by 4 on a 1080-line screen.
constexpr int kSourceW = 6000;
constexpr int kSourceH = 4000;
constexpr int kPreviewW = kSourceW / 4;
constexpr int kPreviewH = kSourceH / 4;

imaging::Image MakePreview() {
  testing::JpegOptions options;
  options.pattern = testing::Pattern::Photo;
  const std::vector<uint8_t> rgb = testing::MakeRgbPixels(kPreviewW, kPreviewH, options);
  imaging::Image image(kPreviewW, kPreviewH, imaging::PixelFormat::Rgb24);
  for (int y = 0; y < kPreviewH; ++y) {
    const uint8_t *in = rgb.data() + static_cast<size_t>(y) * kPreviewW * 3;
    uint32_t *out = image.row(y);
    for (int x = 0; x < kPreviewW; ++x) {
      out[x] = 0xFF000000u | uint32_t{in[3 * x]} << 16 | uint32_t{in[3 * x + 1]} << 8 |
               uint32_t{in[3 * x + 2]};
    }
  }
  return image;
}

struct Editing {
  imaging::Image preview = MakePreview();
  imaging::Image placed{kAreaW, kAreaH, imaging::PixelFormat::Rgb24};
  imaging::Image composed{kAreaW, kAreaH, imaging::PixelFormat::Rgb24};
  imaging::Image panel{color::kHistogramSide, color::kHistogramSide, imaging::PixelFormat::Rgb24};
  framing::CropFrame frame;
  color::ToneTables tables = color::ComputeToneTables({10, 15, 5, 0, -5});
  color::Histograms histograms;
  color::LevelCounts levels;
  // A Display P3 photo on an sRGB screen: every composed row converted as the last step.
  std::shared_ptr<const color::ColorTransform> display;

  explicit Editing(bool p3 = false) {
    if (p3) {
      const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
      display = color::ColorTransform::Between(std::vector<uint8_t>(icc.begin(), icc.end()),
                                               QColorSpace(QColorSpace::SRgb));
    }
    frame.ComputeAspect(framing::SizePresetValue{{}, framing::SizeUnit::Ratio, 3, 2}, kSourceW,
                        kSourceH);
    frame.FitFrame(kAreaW, kAreaH, kSourceW, kSourceH);
    frame.SetZoom(1.3f);
    frame.SetAngle(4.0f);
  }

  QRect Frame() const {
    const framing::Rect &r = frame.frameRect;
    return QRect(r.x, r.y, r.w, r.h);
  }

  // A color step reuses the counts of the placed image; every other step counts.
  void Compose(int threads, bool colorStep) {
    color::ComposePreview(placed, composed, Frame(), tables, &histograms, threads, &levels,
                          colorStep, 1, display.get());
    color::DrawHistogramPanel(panel, histograms, tables, frame.frameRect.w, frame.frameRect.h);
  }
};

// threads: 1, 2 (a small laptop), or 0 for all hardware threads; then 1 for a Display P3
// photo converted for an sRGB screen.
void BM_DragStep(benchmark::State &state) {
  Editing e(state.range(1) != 0);
  const int threads = static_cast<int>(state.range(0));
  float angle = e.frame.layout.angle;
  for (auto _ : state) {
    // Alternate between two angles, as a turn drag does.
    angle = angle == 4.0f ? 4.5f : 4.0f;
    e.frame.layout.angle = angle;
    framing::DrawPlacedImage(e.placed, e.preview, e.frame, threads);
    e.Compose(threads, false);
    benchmark::DoNotOptimize(e.composed.bits());
  }
}
BENCHMARK(BM_DragStep)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ColorStep(benchmark::State &state) {
  Editing e(state.range(1) != 0);
  const int threads = static_cast<int>(state.range(0));
  framing::DrawPlacedImage(e.placed, e.preview, e.frame, 0);
  int32_t brightness = 0;
  for (auto _ : state) {
    brightness = brightness == 10 ? 11 : 10;
    e.tables = color::ComputeToneTables({brightness, 15, 5, 0, -5});
    e.Compose(threads, true);
    benchmark::DoNotOptimize(e.composed.bits());
  }
}
BENCHMARK(BM_ColorStep)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The parts of a step.
void BM_DrawPlacedImage(benchmark::State &state) {
  Editing e;
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    framing::DrawPlacedImage(e.placed, e.preview, e.frame, threads);
    benchmark::DoNotOptimize(e.placed.bits());
  }
}
BENCHMARK(BM_DrawPlacedImage)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposePreview(benchmark::State &state) {
  Editing e;
  const int threads = static_cast<int>(state.range(0));
  const bool counting = state.range(1) != 0;
  framing::DrawPlacedImage(e.placed, e.preview, e.frame, 0);
  for (auto _ : state) {
    color::ComposePreview(e.placed, e.composed, e.Frame(), e.tables,
                          counting ? &e.histograms : nullptr, threads);
    benchmark::DoNotOptimize(e.composed.bits());
  }
}
BENCHMARK(BM_ComposePreview)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DrawHistogramPanel(benchmark::State &state) {
  Editing e;
  for (auto _ : state) {
    color::DrawHistogramPanel(e.panel, e.histograms, e.tables, e.frame.frameRect.w,
                              e.frame.frameRect.h);
    benchmark::DoNotOptimize(e.panel.bits());
  }
}
BENCHMARK(BM_DrawHistogramPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: one plain copy of the preview area's pixels, the least any recomposition costs.
void BM_ReferenceAreaCopy(benchmark::State &state) {
  Editing e;
  for (auto _ : state) {
    for (int y = 0; y < kAreaH; ++y) {
      std::memcpy(e.composed.row(y), e.placed.row(y), kAreaW * sizeof(uint32_t));
    }
    benchmark::DoNotOptimize(e.composed.bits());
  }
}
BENCHMARK(BM_ReferenceAreaCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
