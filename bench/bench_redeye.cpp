// Red-eye tool: one paint update (dab, correction pass, loupe, draw into the composed preview)
// and a store into the layer of a 24 MP image (first store creates the layer).
#include "color/ToneCurves.h"
#include "imaging/Reduce.h"
#include "retouch/RedEyeTool.h"

#include <benchmark/benchmark.h>

using namespace quorvix;

namespace {

imaging::Image Source24MP() {
  imaging::Image img(6000, 4000, imaging::PixelFormat::Rgb24);
  for (int y = 0; y < img.height(); ++y) {
    uint32_t *row = img.row(y);
    for (int x = 0; x < img.width(); ++x)
      row[x] = 0xFF000000u | (uint32_t((x * 7 + y) & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) |
               uint32_t((x ^ y) & 0xFF);
  }
  return img;
}

struct Scene {
  imaging::Image source = Source24MP();
  imaging::Image preview = imaging::BoxReduce(source, 4, 0);
  framing::CropFrame frame;
  color::ToneTables tables = color::ComputeToneTables(color::ColorSettings{5, -10, 0, 0, 20});
  QImage composed = QImage(1771, 889, QImage::Format_RGB32); // preview area of 1920 x 1080
  Scene() {
    frame.layout.rot = framing::QuarterTurn::Clockwise;
    frame.ComputeAspect(std::nullopt, 6000, 4000);
    frame.FitFrame(1771, 889, 6000, 4000);
    frame.SetZoom(1.3f);
    frame.SetAngle(2.5f);
  }
  retouch::RedEyeImage image() { return {&source, &preview, 4}; }
};

Scene &TheScene() {
  static Scene scene;
  return scene;
}

void BM_PaintUpdate(benchmark::State &state) {
  Scene &s = TheScene();
  retouch::RedEyeTool tool;
  const QPoint press(885, 444);
  int step = 0;
  for (auto _ : state) {
    const QPoint pointer = press + QPoint((step % 21) - 10, (step % 13) - 6);
    ++step;
    tool.Update({pointer, press, true, false, false}, s.frame, s.image(), s.tables, s.composed);
    benchmark::DoNotOptimize(s.composed.constBits());
  }
}
BENCHMARK(BM_PaintUpdate)->Unit(benchmark::kMicrosecond);

void BM_FirstStoreInto24MPLayer(benchmark::State &state) {
  Scene &s = TheScene();
  const QPoint press(885, 444);
  for (auto _ : state) {
    state.PauseTiming();
    retouch::RedEyeTool tool;
    tool.Update({press, press, true, false, false}, s.frame, s.image(), s.tables, s.composed);
    state.ResumeTiming();
    tool.Update({press, press, false, false, true}, s.frame, s.image(), s.tables, s.composed);
    benchmark::DoNotOptimize(tool.layer());
    state.PauseTiming();
    tool.DiscardLayer(s.image());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstStoreInto24MPLayer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
