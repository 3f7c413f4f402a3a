// Costly files refused: how long the decoder takes to say no to a decompression bomb (a valid
// 300 MP file of 1.7 MB), a frame claiming 65500 x 65500 and a scan bomb (3000 scans over
// 4000 x 4000), against decoding an ordinary 12 MP photograph at 1/8, as the folder
// preparation does, in the same run. Also the whole hostile folder prepared on all cores, and
// an output folder that cannot be made because a file is in the way at the longest path the
// platform takes, against asking the system about the path and each of its parents in turn.

#include "imaging/JpegDecoder.h"
#include "settings/FolderNames.h"
#include "workflow/FilePreparation.h"
#include "workflow/FolderListing.h"
#include "workflow/OutputFolder.h"
#include "workflow/PreparationPipeline.h"

#include "support/Fixtures.h"
#include "support/HostileFixtures.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

using namespace quorvix;

void Decode(benchmark::State &state, const std::vector<uint8_t> &bytes,
            imaging::DecodeStatus expected) {
  imaging::DecodeOptions options;
  options.scaleDenom = 8;
  for (auto _ : state) {
    const imaging::DecodeResult d = imaging::DecodeJpeg(bytes.data(), bytes.size(), options);
    if (d.status != expected)
      state.SkipWithError(imaging::DecodeStatusName(d.status));
    benchmark::DoNotOptimize(d.image.bits());
  }
}

void BM_Reference_Photo12MpAtOneEighth(benchmark::State &state) {
  static const std::vector<uint8_t> photo = testing::EncodeJpeg(4000, 3000);
  Decode(state, photo, imaging::DecodeStatus::Ok);
}
BENCHMARK(BM_Reference_Photo12MpAtOneEighth)->Unit(benchmark::kMillisecond);

void BM_RefuseDecompressionBomb(benchmark::State &state) {
  static const std::vector<uint8_t> bomb = testing::FlatBomb(20000, 15000);
  Decode(state, bomb, imaging::DecodeStatus::TooLarge);
}
BENCHMARK(BM_RefuseDecompressionBomb)->Unit(benchmark::kMicrosecond);

void BM_RefuseHugeFrame(benchmark::State &state) {
  static const std::vector<uint8_t> huge = [] {
    std::vector<uint8_t> b = testing::EncodeJpeg(16, 16);
    testing::SetFrameSize(b, 65500, 65500);
    return b;
  }();
  Decode(state, huge, imaging::DecodeStatus::TooLarge);
}
BENCHMARK(BM_RefuseHugeFrame)->Unit(benchmark::kMicrosecond);

void BM_RefuseScanBomb(benchmark::State &state) {
  static const std::vector<uint8_t> bomb = testing::ScanBomb(4000, 4000, 3000);
  Decode(state, bomb, imaging::DecodeStatus::TooManyScans);
}
BENCHMARK(BM_RefuseScanBomb)->Unit(benchmark::kMillisecond);

void BM_PrepareHostileFolder(benchmark::State &state) {
  testing::TempDir dir;
  testing::MakeHostileFolder(dir.path());
  for (auto _ : state) {
    workflow::PreparationPipeline pipeline(
        dir.path(), workflow::ListJpegCandidates(dir.path()),
        [](const std::filesystem::path &f, const QString &n, const std::atomic<bool> &c) {
          return workflow::PrepareFile(f, n, c);
        });
    int listed = 0;
    while (auto f = pipeline.TakeNext())
      listed += f->listed;
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_PrepareHostileFolder)->Unit(benchmark::kMillisecond);

// A file at the top of a folder path of one-letter names, as long as the platform takes.
struct BlockedFolder {
  testing::TempDir dir;
  std::filesystem::path path;
  BlockedFolder() {
    testing::WriteFile(dir / "f", {1});
    std::string p = (dir / "f").native();
    while (p.size() + 2 <= std::size_t(settings::kMaxPathBytes))
      p += "/a";
    path = p;
  }
};
BlockedFolder &Blocked() {
  static BlockedFolder folder;
  return folder;
}

// The nearest existing parent, found by asking about each prefix of the path from its end.
void BM_Reference_FileInTheWayParentByParent(benchmark::State &state) {
  const std::filesystem::path &folder = Blocked().path;
  for (auto _ : state) {
    std::filesystem::path found;
    std::error_code ec;
    for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
      const std::filesystem::file_status st = std::filesystem::status(p, ec);
      if (std::filesystem::exists(st)) {
        found = p;
        break;
      }
      if (p == p.parent_path())
        break;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Reference_FileInTheWayParentByParent)->Unit(benchmark::kMillisecond);

void BM_OutputFolderWithAFileInTheWay(benchmark::State &state) {
  const QString folder = QFile::decodeName(Blocked().path.c_str());
  for (auto _ : state) {
    const workflow::PrepareResult r = workflow::PrepareOutputFolder("/in", folder);
    if (r.outcome != workflow::PrepareOutcome::Failed ||
        r.failure.kind != workflow::FolderFailure::Kind::FileInTheWay)
      state.SkipWithError("not refused for the file in the way");
    benchmark::DoNotOptimize(r.failure.path.native().size());
  }
}
BENCHMARK(BM_OutputFolderWithAFileInTheWay)->Unit(benchmark::kMillisecond);

void BM_OutputFolderOfTenMegabytesRefused(benchmark::State &state) {
  const QString folder = "/" + QString(10 << 20, 'a');
  for (auto _ : state) {
    const workflow::PrepareResult r = workflow::PrepareOutputFolder("/in", folder);
    benchmark::DoNotOptimize(r.failure.error.value());
  }
}
BENCHMARK(BM_OutputFolderOfTenMegabytesRefused)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
