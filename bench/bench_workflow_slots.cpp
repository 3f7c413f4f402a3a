// Moving to the next image: MakeCurrent of the staged image (a swap, the decode done ahead)
// and of an image not held (decoded at once), against a bare full decode + preview reduction
// of the same 24 MP file in the same run. Then the load of a slot (decode, reduction, the
// upright preview) of the same pixels tagged Orientation 6 against the untagged file, the two
// in alternation. Last, the resident memory while the slot set steps through 400 such files
// as fast as it can (Space held down, resting now and then until the images ahead are all
// decoded), against the budget of its held images. And a jump to an image not held as it is
// shown first (from its embedded 1920 x 1280 preview, or from a DCT-scaled decode where it has
// none), against the full decode + reduction it waited for before.

#include "workflow/SlotSet.h"

#include "BenchSupport.h"
#include "support/CameraFixtures.h"
#include "support/Fixtures.h"
#include "support/MpfFixtures.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace quorvix;
constexpr int kFiles = 8;
constexpr int kScreenHeight = 1080;

struct Folder {
  testing::TempDir dir;
  Folder() {
    testing::JpegOptions opt;
    opt.quality = 92;
    const std::vector<uint8_t> bytes = testing::EncodeJpeg(6000, 4000, opt);
    for (int i = 0; i < kFiles; ++i)
      testing::WriteFile(dir / ("img" + std::to_string(i) + ".jpg"), bytes);
    // The same picture as a camera stores a portrait: landscape pixels, Orientation 6.
    testing::JpegOptions main = opt;
    main.markers.push_back({0xE1, testing::CameraExifPayload({}, 6, false)});
    testing::WriteFile(dir / "turned.jpg", testing::EncodeJpeg(6000, 4000, main));
    main.markers.back().second = testing::CameraExifPayload({}, 1, false);
    testing::WriteFile(dir / "upright.jpg", testing::EncodeJpeg(6000, 4000, main));
    // The same picture with a full-HD preview after it, as cameras write one.
    testing::JpegOptions small = opt;
    small.seed = 2;
    const std::vector<uint8_t> withPreview =
        testing::MpfJpeg(bytes, {testing::EncodeJpeg(1920, 1280, small)});
    for (int i = 0; i < kFiles; ++i)
      testing::WriteFile(dir / ("mpf" + std::to_string(i) + ".jpg"), withPreview);
  }
};

Folder &TheFolder() {
  static Folder folder;
  return folder;
}

workflow::ListedName NameOf(int i) {
  return workflow::ListedName::FromText(QString("img%1.jpg").arg(i));
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using bench::Timing;
Timing ref, staged, cold, loadUpright, loadTurned, shownEmbedded, shownScaled;

void BM_DecodeAndReduce(benchmark::State &state) {
  workflow::JpegSlotDecoder decoder;
  const std::filesystem::path file = TheFolder().dir / "img0.jpg";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    imaging::Image source = decoder.DecodeFull(file, nullptr);
    const workflow::PreviewSize size =
        workflow::PreviewScale(source.width(), source.height(), kScreenHeight);
    imaging::Image preview = decoder.ReducePreview(source, size.factor);
    benchmark::DoNotOptimize(preview.bits());
    const double s = Seconds(start);
    state.SetIterationTime(s);
    ref.Add(s);
  }
}
BENCHMARK(BM_DecodeAndReduce)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_MakeCurrentStaged(benchmark::State &state) {
  workflow::JpegSlotDecoder decoder;
  workflow::SlotSet set(decoder, kScreenHeight, NameOf);
  for (auto _ : state) {
    if (set.currentIndex() < 0 || set.currentIndex() == kFiles - 1) {
      set.ReleaseFolderImages();
      set.MakeCurrent(0);
      set.StageNext(kFiles);
    }
    while (set.stagingBusy()) // the user reaches the next image after it is ready
      set.PollStaging();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = set.MakeCurrent(set.currentIndex() + 1).ok;
    const double s = Seconds(start);
    state.SetIterationTime(s);
    staged.Add(s);
    if (!ok)
      state.SkipWithError("MakeCurrent failed");
    set.StageNext(kFiles);
  }
}
// Manual time is tiny next to the untimed decodes ahead, so a fixed count.
BENCHMARK(BM_MakeCurrentStaged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_MakeCurrentNotHeld(benchmark::State &state) {
  workflow::JpegSlotDecoder decoder;
  workflow::SlotSet set(decoder, kScreenHeight, NameOf);
  int i = 0;
  for (auto _ : state) {
    i = (i + 3) % kFiles; // never the staged or spare image
    const auto start = std::chrono::steady_clock::now();
    const bool ok = set.MakeCurrent(i).ok;
    const double s = Seconds(start);
    state.SetIterationTime(s);
    cold.Add(s);
    if (!ok)
      state.SkipWithError("MakeCurrent failed");
  }
}
BENCHMARK(BM_MakeCurrentNotHeld)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// A jump shown first from the quick picture: the time until MakeCurrent returns with the
// preview to show; the full decode that follows is let finish outside the time, so every jump
// starts on a machine as quiet as the reference's. Argument 1: files with an embedded preview.
void BM_JumpShown(benchmark::State &state) {
  const bool embedded = state.range(0) == 1;
  workflow::JpegSlotDecoder decoder;
  workflow::SlotSet set(decoder, kScreenHeight, [embedded](int i) {
    return workflow::ListedName::FromText(QString(embedded ? "mpf%1.jpg" : "img%1.jpg").arg(i));
  });
  Timing &timing = embedded ? shownEmbedded : shownScaled;
  int i = 0;
  for (auto _ : state) {
    i = (i + 3) % kFiles;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = set.MakeCurrent(i).ok;
    const double s = Seconds(start);
    state.SetIterationTime(s);
    timing.Add(s);
    if (!ok || !set.currentPending())
      state.SkipWithError("not shown from a quick picture");
    set.SettleCurrent();
  }
}
BENCHMARK(BM_JumpShown)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
// The reference once more after, so neither side gains from running first or last.
BENCHMARK(BM_DecodeAndReduce)
    ->Name("BM_DecodeAndReduce/again")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// One load of a slot: full decode, preview reduction, the preview turned upright.
void BM_LoadIntoSlot(benchmark::State &state) {
  const bool turned = state.range(0) != 0;
  workflow::JpegSlotDecoder decoder;
  const std::filesystem::path file = TheFolder().dir / (turned ? "turned.jpg" : "upright.jpg");
  Timing &t = turned ? loadTurned : loadUpright;
  for (auto _ : state) {
    workflow::ImageSlot slot;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = workflow::LoadIntoSlot(slot, 0, file, decoder, kScreenHeight);
    const double s = Seconds(start);
    state.SetIterationTime(s);
    t.Add(s);
    if (!ok || slot.sourceWidth != (turned ? 4000 : 6000))
      state.SkipWithError("the file did not load as it shows");
    benchmark::DoNotOptimize(slot.preview.bits());
  }
}
// Three rounds of each in turn, so the machine's load falls on both alike.
BENCHMARK(BM_LoadIntoSlot)
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

constexpr int kManyFiles = 400;
uint64_t baseline = 0, peak = 0;

void BM_StepThroughManyFiles(benchmark::State &state) {
  // The 400 names are links to one file: the decodes are as many, the disk is spared.
  testing::TempDir many;
  const auto fileOf = [&many](int i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%03d.jpg", i);
    return many.path() / name;
  };
  for (int i = 0; i < kManyFiles; ++i)
    std::filesystem::create_symlink(TheFolder().dir / "img0.jpg", fileOf(i));
  const auto nameOf = [&fileOf](int i) {
    return workflow::ListedName::FromText(QString::fromStdString(fileOf(i).string()));
  };
  for (auto _ : state) {
    workflow::JpegSlotDecoder decoder;
    baseline = ResidentBytes();
    workflow::SlotSet set(decoder, kScreenHeight, nameOf);
    for (int i = 0; i < kManyFiles; ++i) {
      if (!set.MakeCurrent(i).ok)
        state.SkipWithError("MakeCurrent failed");
      set.StageNext(kManyFiles);
      set.PollStaging();
      peak = std::max(peak, ResidentBytes());
      // Now and then the user rests, and the images ahead fill the whole budget.
      while (i % 100 == 0 && set.stagingBusy()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        set.PollStaging();
        peak = std::max(peak, ResidentBytes());
      }
    }
  }
}
BENCHMARK(BM_StepThroughManyFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (chdir(TheFolder().dir.path().c_str()) != 0) // files are opened by bare name
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (ref.count && staged.count && cold.count)
    std::printf("ms (mean, best): decode + reduce %.1f, %.1f; MakeCurrent staged %.4f, %.4f; "
                "not held %.1f, %.1f = %.3f x, %.3f x decode + reduce\n",
                ref.mean() * 1e3, ref.best * 1e3, staged.mean() * 1e3, staged.best * 1e3,
                cold.mean() * 1e3, cold.best * 1e3, cold.mean() / ref.mean(), cold.best / ref.best);
  if (ref.count && shownEmbedded.count && shownScaled.count)
    std::printf("ms (mean, best): a jump shown from the embedded preview %.1f, %.1f = %.3f x, "
                "%.3f x; from a scaled decode %.1f, %.1f = %.3f x, %.3f x decode + reduce\n",
                shownEmbedded.mean() * 1e3, shownEmbedded.best * 1e3,
                shownEmbedded.mean() / ref.mean(), shownEmbedded.best / ref.best,
                shownScaled.mean() * 1e3, shownScaled.best * 1e3, shownScaled.mean() / ref.mean(),
                shownScaled.best / ref.best);
  if (loadUpright.count && loadTurned.count)
    std::printf("ms (mean, best): LoadIntoSlot Orientation 1 %.1f, %.1f; Orientation 6 %.1f, %.1f "
                "= %.3f x, %.3f x\n",
                loadUpright.mean() * 1e3, loadUpright.best * 1e3, loadTurned.mean() * 1e3,
                loadTurned.best * 1e3, loadTurned.mean() / loadUpright.mean(),
                loadTurned.best / loadUpright.best);
  if (peak > 0)
    std::printf("resident memory stepping through %d files of 24 MP: %.0f MB above the %.0f MB "
                "before; the slots' budget %.0f MB (+ 100 MB allowed)\n",
                kManyFiles, (peak - baseline) / 1e6, baseline / 1e6,
                workflow::DefaultSlotBudget() / 1e6);
  benchmark::Shutdown();
  return 0;
}
