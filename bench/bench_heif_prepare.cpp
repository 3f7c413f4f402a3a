// Opening a phone folder: 400 HEIC files of 12 MP (4032 x 3024, a 320 x 240 thumbnail item,
// EXIF) prepared as the preparation dialog prepares them (tile from the thumbnail item first,
// information line), against the same count of 12 MP camera JPEGs with their EXIF thumbnail,
// same pool, same run. Run it pinned as the figure is given: `taskset -c 0,1`.
// The files are hard links to one file of each kind: every preparation still opens, parses and
// decodes its own file, and the fixture costs one encode.

#include "imaging/HeifDecoder.h"
#include "workflow/FolderListing.h"
#include "workflow/PreparationPipeline.h"

#include "BenchSupport.h"
#include "support/Fixtures.h"
#include "support/HeifFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace quorvix;
constexpr int kFiles = 400;
constexpr int kWidth = 4032, kHeight = 3024;

void Link(const std::filesystem::path &dir, const std::filesystem::path &first,
          const char *format) {
  for (int i = 1; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    std::filesystem::create_hard_link(first, dir / name);
  }
}

struct Folders {
  testing::TempDir heic, jpeg;
  Folders() {
    testing::HeifOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.thumbnailBox = 320;
    o.exifOrientation = 1;
    o.exifDpi = 72;
    o.quality = 45; // about the size a phone writes for 12 MP
    testing::WriteFile(heic / "IMG_0000.HEIC", testing::EncodeHeif(o));
    Link(heic.path(), heic / "IMG_0000.HEIC", "IMG_%04d.HEIC");
    testing::WriteFile(jpeg / "DSC0000.JPG", bench::CameraLikeJpeg(kWidth, kHeight));
    Link(jpeg.path(), jpeg / "DSC0000.JPG", "DSC%04d.JPG");
  }
};

Folders &TheFolders() {
  static Folders folders;
  return folders;
}

using bench::Timing;
Timing heic, jpeg, thumbnails;

// As the dialog's first pass: thumbnail first, each file admitted by its estimate.
void Prepare(benchmark::State &state, const std::filesystem::path &folder, Timing &timing) {
  const workflow::PrepareOptions quick{workflow::kDefaultTileBackground, true};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    workflow::PipelineOptions options;
    options.estimate = [quick](const std::filesystem::path &f) {
      return workflow::EstimatePreparation(f, quick);
    };
    workflow::PreparationPipeline pipeline(
        folder, workflow::ListJpegCandidates(folder),
        [quick](const std::filesystem::path &file, const QString &name,
                const std::atomic<bool> &c) { return workflow::PrepareFile(file, name, c, quick); },
        options);
    int fromThumbnail = 0;
    while (auto file = pipeline.TakeNext())
      fromThumbnail += file->listed && file->fromEmbedded;
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    timing.Add(s);
    if (fromThumbnail != kFiles)
      state.SkipWithError("not every tile came from the thumbnail");
  }
  state.counters["files_per_s"] =
      benchmark::Counter(kFiles * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PrepareHeicFolder(benchmark::State &state) {
  Prepare(state, TheFolders().heic.path(), heic);
}
BENCHMARK(BM_PrepareHeicFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_PrepareJpegFolder(benchmark::State &state) {
  Prepare(state, TheFolders().jpeg.path(), jpeg);
}
BENCHMARK(BM_PrepareJpegFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// The floor: the thumbnail item's decode alone, on the same pool.
void BM_HeicThumbnailsOnly(benchmark::State &state) {
  const std::filesystem::path folder = TheFolders().heic.path();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    workflow::PreparationPipeline pipeline(
        folder, workflow::ListJpegCandidates(folder),
        [](const std::filesystem::path &file, const QString &, const std::atomic<bool> &) {
          workflow::PreparedFile out;
          out.listed = !imaging::DecodeHeifThumbnail(file, 1024).isNull();
          return out;
        });
    while (pipeline.TakeNext()) {
    }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    thumbnails.Add(s);
  }
}
BENCHMARK(BM_HeicThumbnailsOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  TheFolders();
  benchmark::RunSpecifiedBenchmarks();
  if (heic.count && jpeg.count && thumbnails.count) {
    std::printf("%d files on %d cores, s (mean, best): HEIC %.3f, %.3f; JPEG %.3f, %.3f; "
                "HEIC thumbnail decode alone %.3f, %.3f\n",
                kFiles, workflow::UsableCores(), heic.mean(), heic.best, jpeg.mean(), jpeg.best,
                thumbnails.mean(), thumbnails.best);
    std::printf("HEIC to JPEG (mean, best): %.2f x, %.2f x; to the thumbnail decode alone: "
                "%.2f x, %.2f x\n",
                heic.mean() / jpeg.mean(), heic.best / jpeg.best, heic.mean() / thumbnails.mean(),
                heic.best / thumbnails.best);
  }
  benchmark::Shutdown();
  return 0;
}
