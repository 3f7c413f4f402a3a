// Opening a card's worth of camera files: 400 copies of a 24 MP camera-like JPEG (EXIF with a
// 160 x 120 embedded thumbnail made from the picture), with the real preparation dialog on a
// strip (offscreen platform) and through the main window:
//  - from the start of the preparation to the dialog's end (tiles from the embedded
//    thumbnails), and on to the last true tile in the strip (made on the background pool);
//  - reference, same run: the dialog as it prepared before, every file decoded.
// Then the strip's resident memory for a folder of 5,000 files, the peak resident memory
// of the 1/8 decodes of eight progressive 250 MP files on 15 workers with and without the
// memory budget, and the peak of opening eight small files whose thumbnails claim 240 MP.
//
// Run the folder figures pinned to two cores, as on a laptop:
//   taskset -c 0,1 build/bench/bench_workflow_open --benchmark_filter=Open
// and the memory figures on all cores:
//   build/bench/bench_workflow_open --benchmark_filter='Strip5000|Budget'

#include "imaging/ExifThumbnail.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegProbe.h"
#include "ui/MainWindow.h"
#include "ui/PreparationDialog.h"
#include "ui/StripRefinement.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/FolderListing.h"
#include "workflow/PreparationPipeline.h"

#include "BenchSupport.h"
#include "support/Fixtures.h"
#include "support/HostileFixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace quorvix;
using Clock = std::chrono::steady_clock;
constexpr int kFiles = 400;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// A /proc/self/status field in MB ("VmRSS", "VmHWM").
double StatusMb(const char *field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0)
      return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct Folder {
  testing::TempDir dir;
  testing::TempDir settings;
  Folder() { bench::WriteCameraFolder(dir.path(), kFiles); }
  QString path() const { return QString::fromStdString(dir.path().string()); }
  QString settingsFile() const { return QString::fromStdString((settings / "q.ini").string()); }
};

Folder &TheFolder() {
  static Folder folder;
  return folder;
}

void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until `refinement` has ended (it deletes itself); the end's time.
Clock::time_point UntilRefined(ui::StripRefinement *refinement) {
  Clock::time_point end = Clock::now();
  if (!refinement)
    return end;
  QPointer<ui::StripRefinement> alive = refinement;
  QObject::connect(refinement, &ui::StripRefinement::finished, [&end] { end = Clock::now(); });
  while (alive)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return end;
}

// The process's CPU time (all threads, user + system) in seconds.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Run {
  bench::Timing wall, cpu;
};
Run before, dialogEnd, allTrue, windowFirst, windowAllTrue;

// The dialog as it prepared before: every file decoded, the dialog ends after the last.
void DialogDecodingEveryFile(Folder &f) {
  ui::ThumbnailStrip strip(nullptr);
  QStringList lines;
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  ui::PreparationDialog prepare(
      &strip, &lines, f.dir.path(), nullptr,
      [](const std::filesystem::path &file, const QString &name, const std::atomic<bool> &c) {
        return workflow::PrepareFile(file, name, c);
      });
  prepare.Run();
  before.wall.Add(Seconds(start, Clock::now()));
  before.cpu.Add(CpuSeconds() - cpu);
}

// The dialog as it is: embedded thumbnails first; then the true tiles in the background.
bool DialogThenTrueTiles(Folder &f) {
  ui::ThumbnailStrip strip(nullptr);
  QStringList lines;
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  ui::PreparationDialog prepare(&strip, &lines, f.dir.path(), nullptr);
  prepare.Run();
  const auto ended = Clock::now();
  dialogEnd.wall.Add(Seconds(start, ended));
  dialogEnd.cpu.Add(CpuSeconds() - cpu);
  const bool embedded = strip.count() == kFiles && prepare.refinement() &&
                        prepare.refinement()->remaining() == kFiles;
  const auto refined = UntilRefined(prepare.refinement());
  allTrue.wall.Add(Seconds(start, refined));
  allTrue.cpu.Add(CpuSeconds() - cpu);
  return embedded;
}

// Through the window: OpenFolder returns with the first image on screen (its full decode on
// the user-interface thread, the staging of the second started); the true tiles go on
// beside them.
bool Window(Folder &f, ui::MainWindow &dlg) {
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  dlg.OpenFolder(f.path(), QStringLiteral("bench"));
  const auto first = Clock::now();
  windowFirst.wall.Add(Seconds(start, first));
  windowFirst.cpu.Add(CpuSeconds() - cpu);
  auto *refinement = dlg.controls().strip->findChild<ui::StripRefinement *>();
  const auto refined = UntilRefined(refinement);
  windowAllTrue.wall.Add(Seconds(start, refined));
  windowAllTrue.cpu.Add(CpuSeconds() - cpu);
  return dlg.currentIndex() == 0 && refinement;
}

// The three in turn, so that the load of a shared machine falls on each alike.
void BM_Open400(benchmark::State &state) {
  Folder &f = TheFolder();
  auto dlg = std::make_unique<ui::MainWindow>(nullptr, f.settingsFile());
  dlg->show();
  dlg->resize(1920, 1080);
  Settle(200);
  for (auto _ : state) {
    DialogDecodingEveryFile(f);
    if (!DialogThenTrueTiles(f))
      state.SkipWithError("not every file had an embedded tile");
    if (!Window(f, *dlg))
      state.SkipWithError("no first image, or no refinement");
    state.SetIterationTime(allTrue.wall.sum / allTrue.wall.count);
    state.PauseTiming();
    Settle(400);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Open400)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The strip of a 5,000-file folder (hard links to one camera file): resident memory before the
// folder, after the dialog (embedded tiles) and after the last true tile.
void BM_Strip5000_ResidentMemory(benchmark::State &state) {
  testing::TempDir dir;
  testing::WriteFile(dir / "DSC00000.JPG", bench::CameraLikeJpeg());
  for (int i = 1; i < 5000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "DSC%05d.JPG", i);
    std::filesystem::create_hard_link(dir / "DSC00000.JPG", dir / name);
  }
  for (auto _ : state) {
    QStringList lines;
    auto strip = std::make_unique<ui::ThumbnailStrip>(nullptr);
    malloc_trim(0);
    const double base = StatusMb("VmRSS");
    ui::PreparationDialog prepare(strip.get(), &lines, dir.path(), nullptr);
    prepare.Run();
    const double afterDialog = StatusMb("VmRSS") - base;
    UntilRefined(prepare.refinement());
    const double afterTrue = StatusMb("VmRSS") - base;
    malloc_trim(0);
    const double trimmed = StatusMb("VmRSS") - base;
    state.counters["items"] = strip->count();
    state.counters["MB_after_dialog"] = afterDialog;
    state.counters["MB_after_true_tiles"] = afterTrue;
    state.counters["MB_after_trim"] = trimmed;
    strip.reset();
    malloc_trim(0);
    state.counters["MB_after_strip_freed"] = StatusMb("VmRSS") - base;
  }
}
BENCHMARK(BM_Strip5000_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Eight progressive files just under the pixel cap (19360 x 12912 = 249.98 MP, 4:2:0),
// prepared on 15 workers: peak resident memory with the memory budget (a quarter of the
// physical memory) and without any admission.
struct HugeFolder {
  testing::TempDir dir;
  double fileMb = 0;
  uint64_t estimate = 0;
  HugeFolder() {
    testing::JpegOptions opt;
    opt.progressive = true;
    opt.quality = 92;
    const std::vector<uint8_t> bytes = testing::EncodeJpeg(19360, 12912, opt);
    fileMb = double(bytes.size()) / (1 << 20);
    testing::WriteFile(dir / "huge0.jpg", bytes);
    for (int i = 1; i < 8; ++i)
      std::filesystem::create_hard_link(dir / "huge0.jpg",
                                        dir / ("huge" + std::to_string(i) + ".jpg"));
    estimate = workflow::EstimatePreparation(dir / "huge0.jpg", {});
  }
};

HugeFolder &TheHugeFolder() {
  static HugeFolder folder;
  return folder;
}

void HugeRun(benchmark::State &state, bool budget) {
  HugeFolder &f = TheHugeFolder();
  for (auto _ : state) {
    malloc_trim(0);
    const double base = StatusMb("VmRSS");
    ResetPeak();
    workflow::PipelineOptions options;
    options.threads = 15;
    if (budget)
      options.estimate = [](const std::filesystem::path &file) {
        return workflow::EstimatePreparation(file, {});
      };
    const auto start = Clock::now();
    workflow::PreparationPipeline pipeline(
        f.dir.path(), workflow::ListJpegCandidates(f.dir.path()),
        [](const std::filesystem::path &file, const QString &name, const std::atomic<bool> &c) {
          return workflow::PrepareFile(file, name, c);
        },
        options);
    int listed = 0;
    while (auto file = pipeline.TakeNext())
      listed += file->listed;
    state.SetIterationTime(Seconds(start, Clock::now()));
    state.counters["listed"] = listed;
    state.counters["peak_MB"] = StatusMb("VmHWM");
    state.counters["base_MB"] = base;
    state.counters["file_MB"] = f.fileMb;
    state.counters["estimate_MB"] = double(f.estimate) / (1 << 20);
    state.counters["budget_MB"] =
        budget ? double(workflow::QuarterOfPhysicalMemory()) / (1 << 20) : 0;
  }
}

void BM_Budget8Huge_WithBudget(benchmark::State &state) {
  HugeRun(state, true);
}
BENCHMARK(BM_Budget8Huge_WithBudget)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Budget8Huge_NoAdmission(benchmark::State &state) {
  HugeRun(state, false);
}
BENCHMARK(BM_Budget8Huge_NoAdmission)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Eight files of a few kB whose EXIF thumbnails claim 15500 x 15500 progressive 4:4:4
// pictures (1.4 GB of coefficients each), opened through the preparation dialog on all cores
// (thumbnails first, each file admitted against a quarter of the physical memory): peak
// resident memory. Reference, same run: one such thumbnail decoded at 1/8 as the preparation
// decoded it before (no size check; libjpeg held only to what its header says).
struct HugeThumbnailFolder {
  testing::TempDir dir;
  std::vector<uint8_t> bytes = testing::HugeThumbnailJpeg(160, 160, 15500);
  HugeThumbnailFolder() {
    for (int i = 0; i < 8; ++i)
      testing::WriteFile(dir / ("thumb" + std::to_string(i) + ".jpg"), bytes);
  }
};

HugeThumbnailFolder &TheHugeThumbnailFolder() {
  static HugeThumbnailFolder folder;
  return folder;
}

void BM_Budget8HugeThumbnails_Dialog(benchmark::State &state) {
  HugeThumbnailFolder &f = TheHugeThumbnailFolder();
  for (auto _ : state) {
    QStringList lines;
    ui::ThumbnailStrip strip(nullptr);
    malloc_trim(0);
    const double base = StatusMb("VmRSS");
    ResetPeak();
    const auto start = Clock::now();
    ui::PreparationDialog prepare(&strip, &lines, f.dir.path(), nullptr);
    prepare.Run();
    state.SetIterationTime(Seconds(start, Clock::now()));
    state.counters["listed"] = strip.count();
    state.counters["peak_MB"] = StatusMb("VmHWM");
    state.counters["base_MB"] = base;
    state.counters["file_kB"] = double(f.bytes.size()) / 1024;
    state.counters["estimate_MB"] =
        double(workflow::EstimatePreparation(f.dir / "thumb0.jpg",
                                             {workflow::kDefaultTileBackground, true})) /
        (1 << 20);
    state.counters["budget_MB"] = double(workflow::QuarterOfPhysicalMemory()) / (1 << 20);
  }
}
BENCHMARK(BM_Budget8HugeThumbnails_Dialog)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_Budget8HugeThumbnails_OneDecodedWhole(benchmark::State &state) {
  HugeThumbnailFolder &f = TheHugeThumbnailFolder();
  const std::vector<uint8_t> thumbnail = imaging::ReadExifThumbnail(f.dir / "thumb0.jpg");
  for (auto _ : state) {
    malloc_trim(0);
    const double base = StatusMb("VmRSS");
    ResetPeak();
    imaging::DecodeOptions options;
    options.scaleDenom = 8;
    const auto start = Clock::now();
    const imaging::DecodeResult d =
        imaging::DecodeJpeg(thumbnail.data(), thumbnail.size(), options);
    state.SetIterationTime(Seconds(start, Clock::now()));
    state.counters["status_ok"] = d.status == imaging::DecodeStatus::Ok;
    state.counters["peak_MB"] = StatusMb("VmHWM");
    state.counters["base_MB"] = base;
  }
}
BENCHMARK(BM_Budget8HugeThumbnails_OneDecodedWhole)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::printf("workers: %d (cores this process may use)\n", workflow::UsableCores());
  benchmark::RunSpecifiedBenchmarks();
  if (before.wall.count) {
    const auto line = [](const char *what, const Run &r) {
      std::printf("%-52s wall %6.2f s (best %6.2f), ratio %.3f; CPU %6.2f s, ratio %.3f\n", what,
                  r.wall.mean(), r.wall.best, r.wall.mean() / before.wall.mean(), r.cpu.mean(),
                  r.cpu.mean() / before.cpu.mean());
    };
    std::printf("\n");
    line("dialog, every file decoded (before)", before);
    line("dialog end, embedded tiles", dialogEnd);
    line("last true tile", allTrue);
    line("window: first image on screen", windowFirst);
    line("window: last true tile", windowAllTrue);
  }
  benchmark::Shutdown();
  return 0;
}
