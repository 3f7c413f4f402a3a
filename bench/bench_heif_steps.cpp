// Stepping through a phone folder: 12 HEIC files of 12 MP (4032 x 3024, one picture, about the
// size a phone writes) stepped through at one image a second, as a user who looks at each,
// with the slot set's staging on the cores the process may use. Run it pinned as the figure is
// given: `taskset -c 0,1`. Each step's MakeCurrent is timed (a staged image is a swap); the
// reference in the same run is the decode of one such file with its preview, which a step
// that finds nothing staged costs. The files are hard links to one file.

#include "imaging/PictureDecoder.h"
#include "workflow/PreparationPipeline.h"
#include "workflow/SlotSet.h"

#include "BenchSupport.h"
#include "support/Fixtures.h"
#include "support/HeifFixtures.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace quorvix;
constexpr int kFiles = 12;
constexpr int kScreenHeight = 1080;
using Clock = std::chrono::steady_clock;

struct Folder {
  testing::TempDir dir;
  Folder() {
    testing::HeifOptions o;
    o.width = 4032;
    o.height = 3024;
    o.quality = 45;
    o.thumbnailBox = 320;
    o.exifOrientation = 1;
    testing::WriteFile(dir / "IMG_0000.HEIC", testing::EncodeHeif(o));
    for (int i = 1; i < kFiles; ++i)
      std::filesystem::create_hard_link(dir / "IMG_0000.HEIC", Path(i));
  }
  std::filesystem::path Path(int i) const {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.HEIC", i);
    return dir / name;
  }
};

Folder &TheFolder() {
  static Folder folder;
  return folder;
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bench::Timing decode;
std::vector<double> steps; // each step's MakeCurrent, seconds

void BM_DecodeOne(benchmark::State &state) {
  workflow::JpegSlotDecoder decoder;
  for (auto _ : state) {
    const auto start = Clock::now();
    workflow::ImageSlot slot;
    if (!workflow::LoadIntoSlot(slot, 0, TheFolder().Path(0), decoder, kScreenHeight))
      state.SkipWithError("does not decode");
    const double s = Seconds(start);
    state.SetIterationTime(s);
    decode.Add(s);
  }
}
BENCHMARK(BM_DecodeOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StepOneASecond(benchmark::State &state) {
  const Folder &f = TheFolder();
  const auto nameOf = [&f](int i) {
    return workflow::ListedName::FromText(QFile::decodeName(f.Path(i).c_str()));
  };
  for (auto _ : state) {
    workflow::JpegSlotDecoder decoder;
    workflow::SlotSet set(decoder, kScreenHeight, nameOf);
    // The first image is decoded while the user waits for it; the steps start a second later.
    if (!set.MakeCurrent(0).ok)
      state.SkipWithError("MakeCurrent failed");
    set.StageNext(kFiles);
    const auto start = Clock::now();
    for (int i = 1; i < kFiles; ++i) {
      const auto due = start + std::chrono::seconds(i);
      while (Clock::now() < due) {
        set.PollStaging();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      const auto t = Clock::now();
      if (!set.MakeCurrent(i).ok)
        state.SkipWithError("MakeCurrent failed");
      steps.push_back(Seconds(t));
      if (std::getenv("STEPS"))
        std::printf("step %d: %.2f ms, staged after it %zu\n", i, steps.back() * 1e3,
                    set.stagedIndices().size());
      set.StageNext(kFiles);
    }
  }
  const double worst = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
  state.counters["worst_step_ms"] = worst * 1e3;
  state.counters["steps_over_30ms"] =
      double(std::count_if(steps.begin(), steps.end(), [](double s) { return s > 0.030; }));
}
BENCHMARK(BM_StepOneASecond)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  TheFolder();
  benchmark::RunSpecifiedBenchmarks();
  if (decode.count && !steps.empty()) {
    std::vector<double> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    const auto over = std::count_if(steps.begin(), steps.end(), [](double s) { return s > 0.030; });
    std::printf("%zu steps on %d cores: median %.2f ms, worst %.2f ms, %td over 30 ms; one "
                "decode with its preview %.0f ms (mean), the worst step %.4f x of it\n",
                steps.size(), workflow::UsableCores(), sorted[sorted.size() / 2] * 1e3,
                sorted.back() * 1e3, over, decode.mean() * 1e3, sorted.back() / decode.mean());
  }
  benchmark::Shutdown();
  return 0;
}
