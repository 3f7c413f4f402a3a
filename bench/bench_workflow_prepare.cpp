// Opening a folder of camera files: 40 copies of a 24 MP JPEG (grain, quality 92, EXIF with an
// embedded thumbnail) prepared on all cores (tile + information line), against
// `vipsthumbnail --size 100x100` over the same files with one process per core, same run.

#include "imaging/JpegDecoder.h"
#include "imaging/JpegProbe.h"
#include "workflow/FolderListing.h"
#include "workflow/PreparationPipeline.h"

#include "BenchSupport.h"
#include "support/Fixtures.h"

#include <benchmark/benchmark.h>

#include <QColorSpace>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace quorvix;
// The number written into the folder, the number BM_PrepareFolder expects to see listed, and the
// numerator of the files/s figures. VipsCommand also derives its file names from it, so all of
// them have to move together.
constexpr int kFiles = 40;

struct Folder {
  testing::TempDir dir;
  // Receives the vipsthumbnail results. They are .jpg files too, so writing them into `dir` would
  // add them to the next listing and break the comparison with kFiles.
  testing::TempDir out;
  explicit Folder(const std::vector<uint8_t> &icc = {}) {
    bench::WriteCameraFolder(dir.path(), kFiles, 1, icc);
  }
};

// Built on the first call and kept until the program exits, so every benchmark that uses it reads
// the same files.
Folder &TheFolder() {
  static Folder folder;
  return folder;
}

// The same photos with a Display P3 profile: their tiles are converted for the (sRGB) screen.
Folder &TheP3Folder() {
  static Folder folder([] {
    const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    return std::vector<uint8_t>(icc.begin(), icc.end());
  }());
  return folder;
}

using bench::Timing;
// Filled over all runs of a benchmark, including the trial runs the library makes to settle its
// iteration count. A count of zero in main means that benchmark did not run, for example because a
// filter left it out.
Timing ours, oursP3, bare, vips, vipsOneThread;

// Arg 1: the Display P3 folder.
void BM_PrepareFolder(benchmark::State &state) {
  const bool p3 = state.range(0) != 0;
  Folder &f = p3 ? TheP3Folder() : TheFolder();
  for (auto _ : state) {
    // The clock starts before the folder is listed, so listing and pipeline start-up count as part
    // of opening the folder. It is read again before `pipeline` goes out of scope, so the teardown
    // is not timed.
    const auto start = std::chrono::steady_clock::now();
    workflow::PreparationPipeline pipeline(
        f.dir.path(), workflow::ListJpegCandidates(f.dir.path()),
        [](const std::filesystem::path &file, const QString &name, const std::atomic<bool> &c) {
          return workflow::PrepareFile(file, name, c);
        });
    int listed = 0;
    // Draining the pipeline is what makes the measured time cover the whole folder: the loop ends
    // only when TakeNext has nothing more to give.
    while (auto file = pipeline.TakeNext())
      listed += file->listed;
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    (p3 ? oursP3 : ours).Add(s);
    // A file that fails early costs little time and would pass for speed, so a short count marks
    // the run as an error.
    if (listed != kFiles)
      state.SkipWithError("not every file was listed");
  }
  state.counters["files_per_s"] =
      benchmark::Counter(kFiles * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrepareFolder)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// The floor: header probe + 1/8 DCT-scaled decode of every file on the same pool, nothing else.
void BM_BareScaledDecode(benchmark::State &state) {
  Folder &f = TheFolder();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    workflow::PreparationPipeline pipeline(
        f.dir.path(), workflow::ListJpegCandidates(f.dir.path()),
        [](const std::filesystem::path &file, const QString &, const std::atomic<bool> &) {
          workflow::PreparedFile out;
          // The && skips the decode when the probe refuses a file. The decoded picture is a
          // temporary that dies in the worker; only the flag travels back through the pipeline.
          out.listed = imaging::ProbeJpegFile(file).status == imaging::ProbeStatus::Ok &&
                       imaging::DecodeJpegFile(file, {8, false, false, nullptr}).status ==
                           imaging::DecodeStatus::Ok;
          return out;
        });
    while (pipeline.TakeNext()) {
    }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    bare.Add(s);
  }
  state.counters["files_per_s"] =
      benchmark::Counter(kFiles * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareScaledDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// One process per core, each over its share of the files. `extra` goes before the files.
std::string VipsCommand(const Folder &f, const std::string &extra) {
  // hardware_concurrency may return 0 when the count is unknown. Without the floor of 1 the script
  // would be a bare `wait`, and the benchmark would time an empty shell.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::string script;
  for (unsigned p = 0; p < cores; ++p) {
    std::string files;
    // Deals the files out in strides. With 16 cores, process 0 gets files 0, 16 and 32 while
    // process 8 gets 8 and 24: eight processes with three files and eight with two, 40 in all.
    for (int i = static_cast<int>(p); i < kFiles; i += static_cast<int>(cores)) {
      char name[32];
      std::snprintf(name, sizeof name, "DSC%04d.JPG", i);
      files += " '" + (f.dir / name).string() + "'";
    }
    // With more cores than files the last shares are empty, and no process is started for them.
    // The %s in the output pattern is filled in by vipsthumbnail with the input's base name, and
    // the & puts the process in the background.
    if (!files.empty())
      script += "vipsthumbnail " + extra + "--size 100x100 -o '" + f.out.path().string() +
                "/%s.jpg'" + files + " & ";
  }
  // Without `wait` the shell would return as soon as the processes were started, and only their
  // launch would be timed.
  return "sh -c \"" + script + "wait\"";
}

void RunVips(benchmark::State &state, const std::string &extra, Timing &timing) {
  // Built once, outside the timed loop. What is timed is the shell, the start of the processes and
  // their work.
  const std::string command = VipsCommand(TheFolder(), extra);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("vipsthumbnail failed");
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    timing.Add(s);
  }
  state.counters["files_per_s"] =
      benchmark::Counter(kFiles * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The reference as given: `vipsthumbnail --size 100x100`, one process per core.
void BM_Vipsthumbnail(benchmark::State &state) {
  RunVips(state, "", vips);
}
BENCHMARK(BM_Vipsthumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// The same with one thread inside each process (no oversubscription): the stricter reference.
void BM_VipsthumbnailOneThread(benchmark::State &state) {
  // The trailing space matters: VipsCommand puts `--size` directly after this text.
  RunVips(state, "--vips-concurrency=1 ", vipsOneThread);
}
BENCHMARK(BM_VipsthumbnailOneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  // Writes the files before any benchmark starts, rather than inside the first one that asks for
  // them.
  TheFolder();
  benchmark::RunSpecifiedBenchmarks();
  // The summary divides by all four timings, so it is printed only when each has at least one
  // sample.
  if (ours.count && bare.count && vips.count && vipsOneThread.count) {
    std::printf("files/s (mean, best): ours %.1f, %.1f; bare probe + 1/8 decode %.1f, %.1f; "
                "vipsthumbnail %.1f, %.1f; vipsthumbnail one thread a process %.1f, %.1f\n",
                kFiles / ours.mean(), kFiles / ours.best, kFiles / bare.mean(), kFiles / bare.best,
                kFiles / vips.mean(), kFiles / vips.best, kFiles / vipsOneThread.mean(),
                kFiles / vipsOneThread.best);
    // Ratios of times with ours below the line, so above 1 means ours is faster: 2.0 s against 0.5
    // s prints 4.00 x.
    std::printf("ratio to vipsthumbnail (mean, best): %.2f x, %.2f x; to one thread a process: "
                "%.2f x, %.2f x\n",
                vips.mean() / ours.mean(), vips.best / ours.best,
                vipsOneThread.mean() / ours.mean(), vipsOneThread.best / ours.best);
  }
  // Here the P3 time is on top, so the reading is reversed: 1.100 x means the profile makes the
  // folder 10 % slower.
  if (ours.count && oursP3.count)
    std::printf("Display P3 folder against the same without a profile (mean, best): %.3f x, "
                "%.3f x\n",
                oursP3.mean() / ours.mean(), oursP3.best / ours.best);
  benchmark::Shutdown();
  return 0;
}
