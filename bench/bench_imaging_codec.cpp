// Codec speed against bare libjpeg-turbo loops over the same bytes and pixels, measured in the
// same run. The test photo (gradients and grain, 6000 x 4000, quality 92, with an EXIF block
// carrying a thumbnail) is made here, so no binary file is needed.
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/JpegProbe.h"
#include "support/Fixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace quorvix;

// The same JPEG in two places: the decode benchmarks read the bytes in memory, so no file access
// enters their times, and only the probe reads the file.
struct Photo {
  std::vector<uint8_t> jpeg; // 24 MP, 4:2:0, quality 92, EXIF
  testing::TempDir dir;
  std::filesystem::path file;
};

const Photo &TestPhoto() {
  // Built on the first call and kept until the process ends. A benchmark has to make that first
  // call before its clock starts, or the 24 MP encode is measured too.
  static const Photo *photo = [] {
    auto *p = new Photo;
    testing::JpegOptions thumbOpt;
    const auto thumb = testing::EncodeJpeg(160, 120, thumbOpt);
    testing::JpegOptions opt;
    opt.quality = 92;
    opt.dpi = 300;
    // 0xE1 is APP1, the JPEG marker segment that carries EXIF.
    opt.markers.push_back({0xE1, testing::MakeExifPayload(thumb)});
    p->jpeg = testing::EncodeJpeg(6000, 4000, opt);
    p->file = p->dir / "photo.jpg";
    testing::WriteFile(p->file, p->jpeg);
    return p;
  }();
  return *photo;
}

// 20 MP of the same kind of pixels in the 4-byte layout.
const imaging::Image &EncodeSource() {
  static const imaging::Image *image = [] {
    constexpr int w = 5472, h = 3648;
    testing::JpegOptions opt;
    const auto rgb = testing::MakeRgbPixels(w, h, opt);
    auto *im = new imaging::Image(w, h, imaging::PixelFormat::Rgb24);
    for (int y = 0; y < h; ++y) {
      const uint8_t *s = rgb.data() + size_t(y) * w * 3;
      uint32_t *d = im->row(y);
      // Packs R, G, B as 0xFFRRGGBB: bytes 0x10, 0x20, 0x30 become 0xFF102030. On a little-endian
      // machine that lies in memory as B, G, R, 0xFF, the order BareEncode declares to
      // libjpeg-turbo.
      for (int x = 0; x < w; ++x, s += 3)
        d[x] = 0xFF000000u | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
    }
    im->setDpi(300, 300);
    return im;
  }();
  return *image;
}

// The result goes out of scope before the return, so releasing it is timed, as BareDecode's free
// is.
bool OurDecode(int denom) {
  const Photo &photo = TestPhoto();
  imaging::DecodeOptions opt;
  opt.scaleDenom = denom;
  imaging::DecodeResult r = imaging::DecodeJpeg(photo.jpeg.data(), photo.jpeg.size(), opt);
  benchmark::DoNotOptimize(r.image.bits());
  return r.status == imaging::DecodeStatus::Ok;
}

// The reference: libjpeg-turbo's own loop into a plain buffer allocated per decode, as the
// decoder allocates its image, with the same output format and batch of rows.
bool BareDecode() {
  const Photo &photo = TestPhoto();
  {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard error handler ends the process on a fatal error, so this loop needs no failure
    // path and the function can only return true.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, photo.jpeg.data(), static_cast<unsigned long>(photo.jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Must stand between reading the header, which sets a default output format, and starting the
    // decompression, which fixes the output dimensions used below.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    // For the test photo 6000 x 4 = 24000 bytes a row, 96,000,000 bytes for all 4000 rows.
    const size_t stride = size_t(cinfo.output_width) * 4;
    auto *buffer = static_cast<uint8_t *>(std::calloc(stride, cinfo.output_height));
    JSAMPROW rows[16];
    while (cinfo.output_scanline < cinfo.output_height) {
      // A call may deliver fewer rows than asked for, so the position comes from output_scanline,
      // which the library advances, and not from adding up n. The minimum keeps the last batch
      // inside the buffer.
      const unsigned n = std::min(16u, cinfo.output_height - cinfo.output_scanline);
      for (unsigned i = 0; i < n; ++i)
        rows[i] = buffer + (cinfo.output_scanline + i) * stride;
      jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(buffer);
    std::free(buffer);
  }
  return true;
}

void BM_ProbeFile(benchmark::State &state) {
  const Photo &photo = TestPhoto();
  for (auto _ : state) {
    const imaging::ProbeResult r = imaging::ProbeJpegFile(photo.file);
    // The width check also makes sure that the size is the photo's own and not that of the 160 x
    // 120 thumbnail in its EXIF block.
    if (r.status != imaging::ProbeStatus::Ok || r.info.width != 6000)
      state.SkipWithError("probe failed");
    benchmark::DoNotOptimize(r);
  }
}

bool OurEncode() {
  std::vector<uint8_t> out;
  const bool ok = imaging::EncodeJpeg(EncodeSource(), out).ok();
  benchmark::DoNotOptimize(out.data());
  return ok;
}

// The reference: libjpeg-turbo's own loop into its memory destination, quality 100, 4:4:4,
// straight from the same rows.
bool BareEncode() {
  const imaging::Image &image = EncodeSource();
  {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // Starting from null and 0 makes the memory destination allocate and grow its own buffer. It
    // then belongs to the caller, hence the free after the compressor is destroyed.
    unsigned char *mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on the input color space, so that is set first. They also overwrite
    // quality and sampling, so those follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // The defaults halve the chroma resolution; factors of 1 for every component give 4:4:4.
    for (int c = 0; c < cinfo.num_components; ++c)
      cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[16];
    while (cinfo.next_scanline < cinfo.image_height) {
      const unsigned n = std::min(16u, cinfo.image_height - cinfo.next_scanline);
      for (unsigned i = 0; i < n; ++i)
        rows[i] = const_cast<JSAMPROW>(
            reinterpret_cast<const JSAMPLE *>(image.row(int(cinfo.next_scanline + i))));
      jpeg_write_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    benchmark::DoNotOptimize(mem);
    std::free(mem);
  }
  return true;
}

// Counts only the calling thread's CPU time: work a codec handed to other threads would not show
// up.
double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Takes a copy because it sorts. An even count gives the upper of the two middle values, an empty
// list 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Ours against the reference in back-to-back pairs (order alternating), on this thread's CPU
// clock: on a shared, busy machine slow drift and time spent descheduled cancel out of each
// pair's ratio. Reported: medians of the reference time, our time and the per-pair ratio.
void Paired(benchmark::State &state, const std::function<bool()> &reference,
            const std::function<bool()> &ours) {
  // Odd, so each median is a measured value: the sixth of 11 after sorting.
  constexpr int kPairs = 11;
  std::vector<double> ref, own, ratio;
  reference(); // warm: fixtures built, pages touched once
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      double tr = 0, to = 0;
      for (int k = 0; k < 2; ++k) {
        // Pair 0 runs the reference first, pair 1 ours first, and so on, so neither side always
        // finds the caches as the other left them.
        const bool refTurn = (i + k) % 2 == 0;
        const double t0 = ThreadSeconds();
        if (!(refTurn ? reference() : ours()))
          state.SkipWithError("codec failed");
        (refTurn ? tr : to) = ThreadSeconds() - t0;
      }
      ref.push_back(tr);
      own.push_back(to);
      ratio.push_back(to / tr);
    }
  }
  state.counters["ref_ms"] = Median(ref) * 1e3;
  state.counters["ours_ms"] = Median(own) * 1e3;
  // The median of the pairs' ratios, which need not equal ours_ms / ref_ms, as those two medians
  // can come from different pairs.
  state.counters["ratio"] = Median(ratio);
}

void BM_DecodeFullVsBareLoop(benchmark::State &state) {
  Paired(state, BareDecode, [] { return OurDecode(1); });
}
void BM_DecodeScaled8VsFull(benchmark::State &state) {
  Paired(
      state, [] { return OurDecode(1); }, [] { return OurDecode(8); });
}
void BM_EncodeQ100VsBareLoop(benchmark::State &state) {
  Paired(state, BareEncode, OurEncode);
}

// The repetitions make the library report a "median" aggregate, the only run RatioReporter takes
// the probe time from. The paired benchmarks need one iteration, since Paired repeats its pairs
// itself.
BENCHMARK(BM_ProbeFile)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_DecodeFullVsBareLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeScaled8VsFull)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeQ100VsBareLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

// Console output as usual, then the figures the targets are stated in.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      // The bare function name, without suffixes such as "/iterations:1", so that the lookups in
      // Finalize match.
      const std::string name = r.run_name.function_name;
      // The time comes in the run's own unit; dividing by the multiplier gives seconds. 250 us:
      // 250 / 1e6 * 1e6 = 250.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        probeUs_ = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e6;
      for (const char *key : {"ref_ms", "ours_ms", "ratio"})
        if (r.counters.count(key))
          counters_[name][key] = r.counters.at(key);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto line = [&](const char *label, const char *name, const char *target) {
      // A benchmark left out by a filter has no entry; the lookup creates one and its line prints
      // zeros.
      auto &c = counters_[name];
      std::printf("  %-34s %8.1f ms vs %8.1f ms  ratio %.3f  (target %s)\n", label, c["ours_ms"],
                  c["ref_ms"], c["ratio"], target);
    };
    std::printf("\nMedians (thread CPU time):\n");
    // The targets are only printed: missing one does not change the exit code.
    line("full decode vs bare loop", "BM_DecodeFullVsBareLoop", "<= 1.05");
    line("1/8 scaled decode vs full decode", "BM_DecodeScaled8VsFull", "<= 0.667, i.e. >= 1.5x");
    line("q100 4:4:4 encode vs bare loop", "BM_EncodeQ100VsBareLoop", "<= 1.1");
    std::printf("  %-34s %8.1f us                           (target <= 1000)\n", "header probe",
                probeUs_);
  }

private:
  std::map<std::string, std::map<std::string, double>> counters_;
  double probeUs_ = 0;
};

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so a mistyped one stops the program here, before
  // any fixture is built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
