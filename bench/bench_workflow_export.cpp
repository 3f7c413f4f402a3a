// The export of one camera picture, against `vips affine` doing the same work from the same
// file in the same run.
//
//  - turned export: decode the 24 MP file, turn 2.5 degrees under a 3:2 frame (zoomed to keep
//    it covered), write 3600 x 2400 (and a 20 MP file) at quality 100 with its metadata. Both
//    sides run as a fresh process (this program re-executed with --export-child, and vips),
//    so wall time and peak memory (wait4's ru_maxrss) are measured the same way;
//  - identity export of the decoded 24 MP picture through non-trivial tables, against a bare
//    quality-100 encode of the same pixels into a file.
//
// The ratios are printed after the table.

#include "color/ColorTransform.h"
#include "color/ToneCurves.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/Metadata.h"
#include "support/Fixtures.h"
#include "workflow/export/ExportGeometry.h"
#include "workflow/export/ExportWorker.h"

#include <QColorSpace>

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

extern char **environ;

namespace {

using namespace quorvix;
namespace fs = std::filesystem;

constexpr int kSourceW = 6000, kSourceH = 4000;
constexpr double kAngle = 2.5;
// cos 2.5 + 1.5 sin 2.5 = 1.0645 keeps a 3:2 frame covered; a little more.
constexpr float kZoom = 1.07f;

struct Fixture {
  quorvix::testing::TempDir dir;
  fs::path source;
  fs::path out;
  std::shared_ptr<const imaging::Image> decoded;
};
Fixture *gFixture = nullptr;

// Grainy, quality 92, 4:2:0, with EXIF (and its thumbnail), XMP, IPTC and an ICC profile.
void MakeSource(const fs::path &path) {
  quorvix::testing::JpegOptions opt;
  opt.quality = 92;
  quorvix::testing::WriteJpeg(path, kSourceW, kSourceH, opt);
  auto image = Exiv2::ImageFactory::open(path.string());
  image->readMetadata();
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "BenchCam";
  exif["Exif.Image.Model"] = "BC-24";
  exif["Exif.Image.Orientation"] = uint16_t(1);
  exif["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
  exif["Exif.Image.YResolution"] = Exiv2::URational(300, 1);
  exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
  exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
  exif["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
  exif["Exif.Photo.DateTimeOriginal"] = "2024:05:01 10:20:30";
  exif["Exif.Photo.PixelXDimension"] = uint32_t(kSourceW);
  exif["Exif.Photo.PixelYDimension"] = uint32_t(kSourceH);
  quorvix::testing::JpegOptions thumbOpt;
  const std::vector<uint8_t> thumb = quorvix::testing::EncodeJpeg(160, 107, thumbOpt);
  Exiv2::ExifThumb(exif).setJpegThumbnail(thumb.data(), thumb.size());
  image->setExifData(exif);
  Exiv2::XmpData xmp;
  xmp["Xmp.dc.title"] = "Benchmark";
  xmp["Xmp.xmp.Rating"] = "4";
  image->setXmpData(xmp);
  Exiv2::IptcData iptc;
  iptc["Iptc.Application2.Caption"] = "A benchmark picture";
  image->setIptcData(iptc);
  const QByteArray icc = QColorSpace(QColorSpace::SRgb).iccProfile();
  Exiv2::DataBuf buf(reinterpret_cast<const Exiv2::byte *>(icc.constData()), icc.size());
  image->setIccProfile(buf);
  image->writeMetadata();
}

color::ToneTables Tables() {
  color::ColorSettings s;
  s.brightness = 10;
  s.contrast = 5;
  s.red = -4;
  s.blue = 6;
  return color::ComputeToneTables(s);
}

// The whole export as Save/Next runs it, decode included.
int RunExport(const fs::path &source, const fs::path &folder, int w, int h) {
  imaging::InitializeMetadata();
  imaging::DecodeResult d = imaging::DecodeJpegFile(source);
  if (d.status != imaging::DecodeStatus::Ok)
    return 2;
  workflow::ExportRequest r;
  r.sourceWidth = d.image.width();
  r.sourceHeight = d.image.height();
  r.framing.aspect = static_cast<float>(w) / static_cast<float>(h);
  r.framing.layout.angle = static_cast<float>(kAngle);
  r.framing.layout.zoom = kZoom;
  r.framing.imageRect.w = 1000;
  r.framing.imageRect.h = 667;
  r.size = framing::SizePresetValue{
      {}, framing::SizeUnit::Pixels, static_cast<float>(w), static_cast<float>(h)};
  const workflow::ExportGeometry g = workflow::ComputeExportGeometry(r);
  if (g.status != workflow::GeometryStatus::Ok)
    return 3;
  workflow::ExportJob job;
  job.folder = QString::fromStdString(folder.string());
  job.fileName = "turned.jpg";
  job.sourcePath = source;
  job.source = std::make_shared<const imaging::Image>(std::move(d.image));
  job.tables = Tables();
  job.SetGeometry(g);
  return workflow::ExportWorker(job) == workflow::ExportStatus::Written ? 0 : 4;
}

struct ChildResult {
  bool ok = false;
  double seconds = 0;
  double peakMb = 0;
};

ChildResult RunChild(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return {};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid)
    return {};
  const auto t1 = std::chrono::steady_clock::now();
  ChildResult r;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.seconds = std::chrono::duration<double>(t1 - t0).count();
  r.peakMb = usage.ru_maxrss / 1024.0;
  return r;
}

std::map<std::string, std::vector<double>> gTimes;
std::map<std::string, double> gPeak;

double Median(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Record(benchmark::State &state, const std::string &name, const ChildResult &r) {
  if (!r.ok) {
    state.SkipWithError("child failed");
    return;
  }
  state.SetIterationTime(r.seconds);
  gTimes[name].push_back(r.seconds);
  gPeak[name] = std::max(gPeak[name], r.peakMb);
  state.counters["peak_MB"] = gPeak[name];
}

std::string SelfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void BM_ExportTurned(benchmark::State &state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const std::string name = "quorvix " + std::to_string(w) + "x" + std::to_string(h);
  for (auto _ : state)
    Record(state, name,
           RunChild({SelfPath(), "--export-child", gFixture->source.string(),
                     gFixture->out.string(), std::to_string(w), std::to_string(h)}));
}

// The same transform for vips: (x, y) -> (a x + b y, c x + d y), the output area the centre
// w x h of the turned, scaled picture.
void BM_VipsAffine(benchmark::State &state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const std::string name = "vips " + std::to_string(w) + "x" + std::to_string(h);
  const double s = static_cast<double>(h) / kSourceH * kZoom;
  const double t = kAngle * std::numbers::pi / 180.0;
  const double a = s * std::cos(t), b = -s * std::sin(t), c = s * std::sin(t), d = a;
  const double cx = a * kSourceW / 2 + b * kSourceH / 2, cy = c * kSourceW / 2 + d * kSourceH / 2;
  char matrix[128], area[128];
  std::snprintf(matrix, sizeof matrix, "%.9f %.9f %.9f %.9f", a, b, c, d);
  std::snprintf(area, sizeof area, "%ld %ld %d %d", std::lround(cx - w / 2.0),
                std::lround(cy - h / 2.0), w, h);
  const std::string out = (gFixture->out / "vips.jpg").string() + "[Q=100]";
  for (auto _ : state)
    Record(state, name,
           RunChild({"vips", "affine", gFixture->source.string(), out, matrix, "--interpolate",
                     "bilinear", "--oarea", area}));
}

const imaging::Image &Decoded() {
  if (!gFixture->decoded) {
    imaging::DecodeResult d = imaging::DecodeJpegFile(gFixture->source);
    gFixture->decoded = std::make_shared<const imaging::Image>(std::move(d.image));
  }
  return *gFixture->decoded;
}

// Arg 1: the same pixels as a camera stores a portrait (Orientation 6), written upright.
// Arg 2: the upright pixels turned a quarter clockwise as framed at start (written 4000 x 6000).
// Both are copied through their orientation in tiles instead of row by row.
// Arg 3: the identity export of a Display P3 file with "Convert to sRGB" on (the same pixels,
// converted in the strips, an sRGB profile written).
void BM_IdentityExport24Mp(benchmark::State &state) {
  Decoded();
  const int64_t kind = state.range(0);
  static const char *const kNames[] = {"identity export", "upright export of Orientation 6",
                                       "quarter-turned 1:1 export",
                                       "identity export converted from Display P3"};
  for (auto _ : state) {
    workflow::ExportJob job;
    job.folder = QString::fromStdString(gFixture->out.string());
    job.fileName = "identity.jpg";
    job.sourcePath = gFixture->source;
    job.source = gFixture->decoded;
    job.tables = Tables();
    job.orientation = kind == 1 ? imaging::Orientation::Rotate90 : imaging::Orientation::Normal;
    job.layout.rot = kind == 2 ? framing::QuarterTurn::Clockwise : framing::QuarterTurn::None;
    // The size is the upright picture's; a quarter turn writes it turned.
    job.outputWidth = kind == 1 ? kSourceH : kSourceW;
    job.outputHeight = kind == 1 ? kSourceW : kSourceH;
    job.dpi = 300;
    if (kind == 3) {
      const QByteArray p3 = QColorSpace(QColorSpace::DisplayP3).iccProfile();
      job.toSrgb = color::ColorTransform::Between(std::vector<uint8_t>(p3.begin(), p3.end()),
                                                  QColorSpace(QColorSpace::SRgb));
    }
    const auto t0 = std::chrono::steady_clock::now();
    const workflow::ExportStatus st = workflow::ExportWorker(job);
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (st != workflow::ExportStatus::Written)
      state.SkipWithError("export failed");
    state.SetIterationTime(sec);
    gTimes[kNames[kind]].push_back(sec);
  }
}

void BM_BareEncode24Mp(benchmark::State &state) {
  const imaging::Image &img = Decoded();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const imaging::EncodeResult r = imaging::EncodeJpegFile(img, gFixture->out / "bare.jpg");
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.ok())
      state.SkipWithError("encode failed");
    state.SetIterationTime(sec);
    gTimes["bare encode"].push_back(sec);
  }
}

BENCHMARK(BM_ExportTurned)
    ->Args({3600, 2400})
    ->Args({5475, 3650})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_VipsAffine)
    ->Args({3600, 2400})
    ->Args({5475, 3650})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_IdentityExport24Mp)
    ->ArgName("sideways")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_BareEncode24Mp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void PrintRatio(const char *what, const std::string &ours, const std::string &ref, double target) {
  const double a = Median(gTimes[ours]), b = Median(gTimes[ref]);
  if (a <= 0 || b <= 0)
    return;
  std::printf("%-34s %8.1f ms vs %8.1f ms  ratio %.2f", what, a * 1e3, b * 1e3, a / b);
  if (target > 0) // no target: a figure to know
    std::printf(" (target <= %.2f)", target);
  if (gPeak.count(ours) && gPeak.count(ref))
    std::printf("  peak %.0f MB vs %.0f MB", gPeak[ours], gPeak[ref]);
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 6 && std::strcmp(argv[1], "--export-child") == 0)
    return RunExport(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));

  benchmark::Initialize(&argc, argv);
  Fixture fixture;
  fixture.source = fixture.dir / "camera.jpg";
  fixture.out = fixture.dir / "out";
  fs::create_directory(fixture.out);
  MakeSource(fixture.source);
  gFixture = &fixture;
  imaging::InitializeMetadata();

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nMedians (wall time, same run):\n");
  PrintRatio("turned export 3600x2400 / vips", "quorvix 3600x2400", "vips 3600x2400", 0.8);
  PrintRatio("turned export 5475x3650 / vips", "quorvix 5475x3650", "vips 5475x3650", 0.8);
  PrintRatio("identity export 24 MP / encode", "identity export", "bare encode", 1.15);
  PrintRatio("Orientation 6 upright / identity", "upright export of Orientation 6",
             "identity export", 0.0);
  PrintRatio("quarter turn 1:1 / identity", "quarter-turned 1:1 export", "identity export", 0.0);
  benchmark::Shutdown();
  gFixture = nullptr;
  return 0;
}
