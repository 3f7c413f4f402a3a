// Box reduction and parallelogram drawing of a 24 MP photo-like image, against a plain read
// pass of the same pixels (the memory-bandwidth floor) measured in the same run.

#include "imaging/Drawing.h"
#include "imaging/Image.h"
#include "imaging/Parallel.h"
#include "imaging/Reduce.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace quorvix::imaging;

constexpr int kW = 6000, kH = 4000; // 24 MP

// Gradients plus grain, not flat color.
const Image &Photo() {
  static const Image img = [] {
    Image im(kW, kH, PixelFormat::Rgb24);
    ParallelRows(kH, 0, [&](int y0, int y1) {
      uint32_t s = 0x9E3779B9u ^ static_cast<uint32_t>(y0 * 2654435761u);
      for (int y = y0; y < y1; ++y) {
        uint32_t *row = im.row(y);
        for (int x = 0; x < kW; ++x) {
          s = s * 1664525u + 1013904223u;
          const int grain = static_cast<int>(s >> 27) - 16;
          const int r = std::clamp(x * 255 / kW + grain, 0, 255);
          const int g = std::clamp(y * 255 / kH + grain, 0, 255);
          const int b = std::clamp((x + y) * 255 / (kW + kH) - grain, 0, 255);
          row[x] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
      }
    });
    return im;
  }();
  return img;
}

int Threads(const benchmark::State &state) {
  return state.range(0) == 0 ? HardwareThreads() : static_cast<int>(state.range(0));
}

// Reference: every byte of the image read once (summed), on the same number of threads.
void BM_ReadPass(benchmark::State &state) {
  const Image &img = Photo();
  const int threads = Threads(state);
  for (auto _ : state) {
    std::vector<uint64_t> sums(64);
    ParallelRows(
        kH, threads,
        [&](int y0, int y1) {
          uint64_t s = 0;
          for (int y = y0; y < y1; ++y) {
            const uint64_t *p = reinterpret_cast<const uint64_t *>(img.row(y));
            for (int x = 0; x < kW / 2; ++x)
              s += p[x];
          }
          sums[static_cast<size_t>(y0) * 64 / kH] = s;
        },
        4);
    benchmark::DoNotOptimize(sums.data());
  }
  state.counters["threads"] = threads;
}

// Reference: a memcpy of the image into another buffer.
void BM_MemcpyPass(benchmark::State &state) {
  const Image &img = Photo();
  const int threads = Threads(state);
  Image dst(kW, kH, PixelFormat::Rgb24);
  std::memset(dst.bits(), 1, static_cast<size_t>(dst.stride()) * kH);
  for (auto _ : state) {
    ParallelRows(
        kH, threads,
        [&](int y0, int y1) {
          std::memcpy(dst.row(y0), img.row(y0), static_cast<size_t>(img.stride()) * (y1 - y0));
        },
        4);
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = threads;
}

void BM_BoxReduceBy4(benchmark::State &state) {
  const Image &img = Photo();
  const int threads = Threads(state);
  for (auto _ : state) {
    Image out = BoxReduce(img, 4, threads);
    benchmark::DoNotOptimize(out.bits());
  }
  state.counters["threads"] = threads;
}

// The export's full-resolution render: 24 MP into a 20 MP canvas turned by 2.5 degrees,
// zoomed so the frame stays covered.
void BM_Parallelogram24Into20(benchmark::State &state) {
  const Image &img = Photo();
  const int threads = Threads(state);
  const int W = 5472, H = 3648; // 19.96 MP
  Image canvas(W, H, PixelFormat::Rgb24);
  const double scale = double(W) / kW * 1.08;
  const double cx = W / 2.0, cy = H / 2.0;
  Affine world = Affine::Translation(-cx, -cy);
  world.Multiply(Affine::Rotation(2.5), Affine::Order::Append);
  world.Multiply(Affine::Scaling(scale, scale), Affine::Order::Append);
  world.Multiply(Affine::Translation(cx, cy), Affine::Order::Append);
  const double dx = (W - kW) / 2, dy = (H - kH) / 2;
  for (auto _ : state) {
    DrawParallelogram(canvas, img, world, {dx, dy}, {dx + kW, dy}, {dx, dy + kH},
                      Interpolation::Bilinear, threads);
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = threads;
  state.counters["MP/s"] =
      benchmark::Counter(double(W) * H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

// Reference: the same draw through one QPainter (Qt's own smooth transform, which may use
// Qt's internal thread pool).
void BM_Parallelogram24Into20Qt(benchmark::State &state) {
  const Image &img = Photo();
  const int W = 5472, H = 3648;
  Image canvas(W, H, PixelFormat::Rgb24);
  const double scale = double(W) / kW * 1.08;
  const double cx = W / 2.0, cy = H / 2.0;
  Affine world = Affine::Translation(-cx, -cy);
  world.Multiply(Affine::Rotation(2.5), Affine::Order::Append);
  world.Multiply(Affine::Scaling(scale, scale), Affine::Order::Append);
  world.Multiply(Affine::Translation(cx, cy), Affine::Order::Append);
  const double dx = (W - kW) / 2, dy = (H - kH) / 2;
  QImage view = canvas.view();
  for (auto _ : state) {
    QPainter painter(&view);
    DrawParallelogram(painter, img, world, {dx, dy}, {dx + kW, dy}, {dx, dy + kH});
    painter.end();
    benchmark::ClobberMemory();
  }
}

// The preview redraw: a 1/4 preview (1500 x 1000) into a 1920 x 1080 area, turned.
void BM_ParallelogramPreview(benchmark::State &state) {
  static const Image preview = BoxReduce(Photo(), 4, 0);
  const int threads = Threads(state);
  Image area(1920, 1080, PixelFormat::Rgb24);
  Affine world = Affine::Translation(-960, -540);
  world.Multiply(Affine::Rotation(2.5), Affine::Order::Append);
  world.Multiply(Affine::Scaling(1.2, 1.2), Affine::Order::Append);
  world.Multiply(Affine::Translation(960, 540), Affine::Order::Append);
  for (auto _ : state) {
    DrawParallelogram(area, preview, world, {210, 40}, {1710, 40}, {210, 1040},
                      Interpolation::Bilinear, threads);
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = threads;
}

// What a call costs before any pixel work: bands of an empty kernel handed to the threads.
void BM_ParallelRowsEmpty(benchmark::State &state) {
  const int threads = Threads(state);
  std::vector<int> touched(64);
  for (auto _ : state) {
    ParallelRows(
        1024, threads, [&](int y0, int) { touched[static_cast<size_t>(y0) * 64 / 1024] = y0; }, 16);
    benchmark::DoNotOptimize(touched.data());
  }
  state.counters["threads"] = threads;
}

// range(0): threads, 0 = all hardware threads.
BENCHMARK(BM_ReadPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyPass)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxReduceBy4)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Parallelogram24Into20)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Parallelogram24Into20Qt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParallelogramPreview)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParallelRowsEmpty)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
