/*
 * Encodes small JPEGs in memory, damages some of them on purpose, and checks the status, flags and
 * pixels that the probe and the decoder report. Verdicts() supplies a table whose rows hold a
 * function for making the bytes, so a picture is encoded when its case runs; those bytes then go
 * through both entry points, from memory and from a file. The later tests look closer at single
 * behaviours: where the grey filling starts, recovery at restart markers, scaled sizes, memory
 * limits, cancelling and colour profiles. Opaque mid-grey, 0xFF808080, is how they recognise rows
 * that got no data.
 */
#include "imaging/JpegDecoder.h"
#include "support/Fixtures.h"
#include "support/Sanitizers.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace quorvix::imaging {
namespace {

using testing::EncodeJpeg;
using testing::JpegOptions;

// The new length is rounded down: 1000 bytes at 0.02 keep the first 20. The fraction must not
// exceed 1, since resize would then append zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, double fraction) {
  bytes.resize(size_t(double(bytes.size()) * fraction));
  return bytes;
}

// Starts from the default options and lets the lambda change a few, so the constants below can be
// const and still differ from the defaults in named fields alone.
JpegOptions Opt(std::function<void(JpegOptions &)> f) {
  JpegOptions o;
  f(o);
  return o;
}

// Byte `offset` of the frame header (0 = its marker code) set to `value`.
std::vector<uint8_t> PatchFrame(std::vector<uint8_t> jpeg, size_t offset, uint8_t value) {
  // i stands on the 0xFF of a segment, starting behind the two SOI bytes. A segment's length
  // counts its own two bytes but not the marker's, hence the extra 2: a length of 16 at i = 2
  // leads to 20. Without a baseline frame header the bytes come back unchanged.
  for (size_t i = 2; i + 4 < jpeg.size(); i += 2 + ((jpeg[i + 2] << 8) | jpeg[i + 3])) {
    if (jpeg[i + 1] == 0xC0) {
      // Offset 3 is the sample precision, behind the marker code and two length bytes; offset 0
      // turns the baseline frame into another frame type. The loop bound covers offsets up to 3.
      jpeg[i + 1 + offset] = value;
      break;
    }
  }
  return jpeg;
}

// Compares whole 32-bit pixels, so the top byte has to match as well, and one differing pixel is
// enough to fail the row.
bool RowIs(const Image &image, int y, uint32_t value) {
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, y) != value)
      return false;
  return true;
}

// One input and what is expected of it. colorClass is compared when the probe succeeds or the
// decode answers NotRgb24, and progressive when the probe succeeds; in rows where neither holds,
// those two values are mere fillers.
struct Verdict {
  const char *name;
  std::function<std::vector<uint8_t>()> bytes;
  ProbeStatus probe;
  JpegColorClass colorClass;
  bool progressive;
  DecodeStatus decode;
  bool incomplete;
};

const JpegOptions kBaseline = Opt([](JpegOptions &o) { o.dpi = 300; });
const JpegOptions kProgressive = Opt([](JpegOptions &o) { o.progressive = true; });
const JpegOptions kArithmetic = Opt([](JpegOptions &o) { o.arithmetic = true; });
const JpegOptions kArithProgressive = Opt([](JpegOptions &o) {
  o.arithmetic = true;
  o.progressive = true;
});
const JpegOptions kGrayscale = Opt([](JpegOptions &o) { o.components = 1; });
const JpegOptions kCmyk = Opt([](JpegOptions &o) { o.components = 4; });
const JpegOptions kManyScans = Opt([](JpegOptions &o) { o.manyScans = true; });

std::vector<Verdict> Verdicts() {
  using C = JpegColorClass;
  using D = DecodeStatus;
  using P = ProbeStatus;
  // The inner lambda captures by value because it runs after this helper has returned; references
  // to w, h and o would dangle by then.
  const auto jpeg = [](int w, int h, JpegOptions o) { return [=] { return EncodeJpeg(w, h, o); }; };
  const auto cut = [](JpegOptions o, double f) {
    return [=] { return Cut(EncodeJpeg(384, 256, o), f); };
  };
  const auto patched = [](size_t offset, uint8_t value) {
    return [=] { return PatchFrame(EncodeJpeg(16, 16), offset, value); };
  };
  // Drops the two bytes of the closing marker and nothing else. The coded data is all there, so
  // the table expects a complete picture and not a truncated one.
  const auto withoutEoi = [](JpegOptions o) {
    return [=] {
      auto b = EncodeJpeg(192, 160, o);
      b.erase(b.end() - 2, b.end());
      return b;
    };
  };
  // Puts a second scan where the closing marker was: a header of length 8 for one component,
  // covering coefficients 0 to 0x3F, then two bytes of data. The picture is already complete
  // before it, so the bad scan must not mark the result incomplete.
  const auto junkScan = [] {
    auto b = EncodeJpeg(192, 160, kBaseline);
    b.erase(b.end() - 2, b.end());
    for (int v : {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0x34})
      b.push_back(uint8_t(v));
    return b;
  };
  // Enough is left to be recognised as a JPEG, so the verdict is Corrupt, unlike the empty input,
  // which is NotJpeg.
  const auto headerCut = [] { return Cut(EncodeJpeg(64, 64), 0.02); };
  const auto none = [] { return std::vector<uint8_t>(); };
  const auto png = [] {
    return std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  };
  // Only the size in the header changes; the data still belongs to a 16 x 16 picture. The probe
  // accepts it, while the decode has to refuse about 4.29 billion pixels.
  const auto hugeFrame = [] {
    auto b = EncodeJpeg(16, 16);
    testing::SetFrameSize(b, 65500, 65500);
    return b;
  };
  // The two verdicts differ on purpose: the probe answers Ok for any header it can read, and the
  // decode then refuses unsupported colours, too many scans or too large a frame. A cut picture
  // still decodes with Ok and is told apart by the last column.
  return {
      {"rgb baseline", jpeg(96, 64, kBaseline), P::Ok, C::Rgb24, false, D::Ok, false},
      {"progressive", jpeg(96, 64, kProgressive), P::Ok, C::Rgb24, true, D::Ok, false},
      {"arithmetic", jpeg(96, 64, kArithmetic), P::Ok, C::Rgb24, false, D::Ok, false},
      {"grayscale", jpeg(32, 32, kGrayscale), P::Ok, C::Grayscale, false, D::NotRgb24, false},
      {"cmyk", jpeg(32, 32, kCmyk), P::Ok, C::Cmyk, false, D::NotRgb24, false},
      {"12-bit samples", patched(3, 12), P::Ok, C::Other, false, D::NotRgb24, false},
      {"lossless frame", patched(0, 0xC3), P::Ok, C::Other, false, D::NotRgb24, false},
      {"cut at 10%", cut(kBaseline, 0.10), P::Ok, C::Rgb24, false, D::Ok, true},
      {"cut at 50%", cut(kBaseline, 0.50), P::Ok, C::Rgb24, false, D::Ok, true},
      {"cut at 99%", cut(kBaseline, 0.99), P::Ok, C::Rgb24, false, D::Ok, true},
      {"progressive cut at 50%", cut(kProgressive, 0.5), P::Ok, C::Rgb24, true, D::Ok, true},
      {"arithmetic cut at 50%", cut(kArithmetic, 0.5), P::Ok, C::Rgb24, false, D::Ok, true},
      {"arithmetic progressive cut at 20%", cut(kArithProgressive, 0.2), P::Ok, C::Rgb24, true,
       D::Ok, true},
      {"only the EOI missing", withoutEoi(kBaseline), P::Ok, C::Rgb24, false, D::Ok, false},
      {"arithmetic, only the EOI missing", withoutEoi(kArithmetic), P::Ok, C::Rgb24, false, D::Ok,
       false},
      {"junk scan after a complete picture", junkScan, P::Ok, C::Rgb24, false, D::Ok, false},
      {"cut inside the header", headerCut, P::Corrupt, C::Other, false, D::Corrupt, false},
      {"zero bytes", none, P::NotJpeg, C::Other, false, D::NotJpeg, false},
      {"png signature", png, P::NotJpeg, C::Other, false, D::NotJpeg, false},
      {"frame claims 65500 x 65500", hugeFrame, P::Ok, C::Rgb24, false, D::TooLarge, false},
      {"1 x 20000 strip", jpeg(1, 20000, {}), P::Ok, C::Rgb24, false, D::Ok, false},
      {"190 scans", jpeg(64, 64, kManyScans), P::Ok, C::Rgb24, true, D::TooManyScans, false},
  };
}

TEST(JpegDecoder, VerdictsFromMemoryAndFile) {
  testing::TempDir dir;
  for (const Verdict &v : Verdicts()) {
    SCOPED_TRACE(v.name);
    const std::vector<uint8_t> bytes = v.bytes();
    const auto file = dir / "picture.jpg"; // every case named .jpg, the PNG included
    testing::WriteFile(file, bytes);

    // The memory and file entry points must agree, so both results go through the same checks.
    for (const ProbeResult &p : {ProbeJpeg(bytes.data(), bytes.size()), ProbeJpegFile(file)}) {
      EXPECT_EQ(p.status, v.probe);
      if (p.status == ProbeStatus::Ok) {
        EXPECT_EQ(p.info.colorClass, v.colorClass);
        EXPECT_EQ(p.info.progressive, v.progressive);
      }
    }
    for (const DecodeResult &d : {DecodeJpeg(bytes.data(), bytes.size()), DecodeJpegFile(file)}) {
      EXPECT_EQ(d.status, v.decode) << DecodeStatusName(d.status);
      EXPECT_EQ(d.incomplete, v.incomplete);
      // An image is present exactly when the status is Ok, which includes a picture that was cut
      // short.
      EXPECT_EQ(d.image.isNull(), d.status != DecodeStatus::Ok);
      // The colour class has to survive the refusal, so that a caller can tell grayscale from CMYK
      // without probing again.
      if (d.status == DecodeStatus::NotRgb24) {
        EXPECT_EQ(d.info.colorClass, v.colorClass);
      }
      if (d.status != DecodeStatus::Ok)
        continue;
      EXPECT_EQ(d.image.width(), d.info.width);
      EXPECT_EQ(d.image.height(), d.info.height);
      EXPECT_EQ(d.image.format(), PixelFormat::Rgb24);
      EXPECT_EQ(d.image.pixel(0, 0) >> 24, 0xFFu); // the fourth byte is opaque
      if (v.incomplete) {
        EXPECT_GE(d.warnings, 1);
        const Image &im = d.image;
        EXPECT_FALSE(RowIs(im, 0, 0xFF808080u)) << "the first rows are the picture";
        // Sequential: the rows after the cut got no data and are grey. Progressive: the
        // first scans reached every row, so the picture is whole, only coarser.
        EXPECT_EQ(RowIs(im, im.height() - 1, 0xFF808080u), !v.progressive);
      }
    }
  }
}

TEST(JpegDecoder, TruncatedRestIsExactlyGreyFromWhereDataEnded) {
  // Baseline 4:2:0: 16-row iMCU rows. Cut at 30%: every row from some iMCU boundary on is
  // grey, every row above it holds picture.
  const auto bytes = Cut(EncodeJpeg(256, 256), 0.3);
  const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size());
  ASSERT_EQ(d.status, DecodeStatus::Ok);
  ASSERT_TRUE(d.incomplete);
  // Climbs from the bottom while rows are fully grey, which leaves firstGrey at the first row of
  // the unbroken grey block, or at the image height if there is none.
  int firstGrey = d.image.height();
  while (firstGrey > 0 && RowIs(d.image, firstGrey - 1, 0xFF808080u))
    --firstGrey;
  EXPECT_EQ(firstGrey % 16, 0);
  // With bytes spread evenly, 30% of 256 rows would end near row 77. The bounds are wide because
  // the headers take a share and rows differ in size.
  EXPECT_GT(firstGrey, 16);
  EXPECT_LT(firstGrey, 160);
  for (int y = 0; y < firstGrey; ++y)
    ASSERT_FALSE(RowIs(d.image, y, 0xFF000000u)) << "row " << y << " never written";

  // A progressive file cut inside its first (DC) scan: rows that scan never reached are grey.
  JpegOptions progressive;
  progressive.progressive = true;
  // The first scan of a progressive file covers the whole picture coarsely, so a cut as late as
  // 50% leaves no grey rows. At 4% the data ends within that scan, and the bottom stays grey.
  const auto p = Cut(EncodeJpeg(384, 256, progressive), 0.04);
  const DecodeResult dp = DecodeJpeg(p.data(), p.size());
  ASSERT_EQ(dp.status, DecodeStatus::Ok);
  EXPECT_TRUE(dp.incomplete);
  EXPECT_TRUE(RowIs(dp.image, dp.image.height() - 1, 0xFF808080u));
  EXPECT_FALSE(RowIs(dp.image, 0, 0xFF808080u));
}

// Bytes lost inside one restart interval: libjpeg resynchronises at the next restart marker
// and the rows after it are picture again. Not a truncation.
TEST(JpegDecoder, DamagedRestartIntervalIsNotTreatedAsTheEnd) {
  JpegOptions o;
  o.restartRows = 2;
  auto bytes = EncodeJpeg(256, 256, o);
  const auto at = size_t(double(bytes.size()) * 0.4);
  // Forty bytes vanish from the middle of the coded data. A restart marker resets the decoder's
  // state, so the loss cannot spread past the next one; the last row must therefore hold picture,
  // with incomplete left false.
  bytes.erase(bytes.begin() + long(at), bytes.begin() + long(at) + 40);
  const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size());
  ASSERT_EQ(d.status, DecodeStatus::Ok);
  EXPECT_FALSE(d.incomplete);
  EXPECT_FALSE(RowIs(d.image, d.image.height() - 1, 0xFF808080u));
}

TEST(JpegDecoder, ChannelOrderAndDpi) {
  JpegOptions o;
  o.pattern = testing::Pattern::Flat;
  // Three clearly different channel values, so swapping red and blue would put 0xC0 where 0x30
  // belongs. Full quality without chroma subsampling keeps the error within the tolerance of 2,
  // which is left for colour conversion and rounding.
  o.flatColor = 0xFF3080C0;
  o.quality = 100;
  o.subsample420 = false;
  o.dpi = 240;
  const auto bytes = EncodeJpeg(24, 8, o);
  const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size());
  ASSERT_EQ(d.status, DecodeStatus::Ok);
  const uint32_t p = d.image.pixel(5, 5);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(int((p >> 16) & 0xFF), 0x30, 2);
  EXPECT_NEAR(int((p >> 8) & 0xFF), 0x80, 2);
  EXPECT_NEAR(int(p & 0xFF), 0xC0, 2);
  EXPECT_FLOAT_EQ(d.dpiX, 240);
  EXPECT_FLOAT_EQ(d.image.dpiX(), 240);
  EXPECT_FLOAT_EQ(d.image.dpiY(), 240);
}

TEST(JpegDecoder, ScaledSizesFollowCeilingDivision) {
  struct Case {
    int w, h;
    bool progressive;
  } cases[] = {{101, 37, false}, {640, 480, false}, {17, 9, true}, {1, 20000, false}};
  for (const Case &c : cases) {
    JpegOptions o;
    o.progressive = c.progressive;
    const auto bytes = EncodeJpeg(c.w, c.h, o);
    for (int denom : {1, 2, 4, 8}) {
      DecodeOptions opt;
      opt.scaleDenom = denom;
      const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size(), opt);
      ASSERT_EQ(d.status, DecodeStatus::Ok);
      // Rounding up keeps partial blocks: 101 / 8 gives (101 + 7) / 8 = 13, and the strip of width
      // 1 stays 1 at every scale instead of falling to 0.
      EXPECT_EQ(d.image.width(), (c.w + denom - 1) / denom) << c.w << "/" << denom;
      EXPECT_EQ(d.image.height(), (c.h + denom - 1) / denom) << c.h << "/" << denom;
      EXPECT_EQ(d.info.width, c.w); // the header keeps the full size
    }
  }
  DecodeOptions bad;
  // A denominator outside the tested 1, 2, 4 and 8 is refused, not rounded to a neighbour.
  bad.scaleDenom = 3;
  const auto bytes = EncodeJpeg(16, 16);
  EXPECT_EQ(DecodeJpeg(bytes.data(), bytes.size(), bad).status, DecodeStatus::InvalidArgument);
}

#if !QUORVIX_ADDRESS_SANITIZER
// Ends the process, so it has to run in the child that EXPECT_EXIT starts; the lowered limit would
// otherwise stay in force for the remaining tests.
[[noreturn]] void DecodeUnderMemoryCap(const std::vector<uint8_t> &bytes) {
  long pages = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1)
      pages = 0;
    std::fclose(f);
  }
  // The first number in statm is the process's address space in pages. Adding 256 MB to the
  // present size leaves the cap independent of how much the test binary has already mapped.
  const rlim_t cap = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
  const rlimit limit{cap, cap};
  ::setrlimit(RLIMIT_AS, &limit);
  const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size());
  // Exit code 0 means the expected status. Other results are shifted by 10, so that a status with
  // the value 0 cannot pass for success and the code still shows which one came back.
  std::_Exit(d.status == DecodeStatus::OutOfMemory ? 0 : 10 + int(d.status));
}
#endif

// A picture under the size cap that does not fit in memory: a status, not a crash. Run in a
// child process whose address space is capped 256 MB above its present size. Both places
// that allocate per picture: our image (baseline) and libjpeg's coefficient buffers
// (progressive, before the image).
TEST(JpegDecoder, RunningOutOfMemoryIsAStatus) {
#if QUORVIX_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's shadow memory does not live with an address-space cap";
#else
  for (bool progressive : {false, true}) {
    JpegOptions o;
    o.progressive = progressive;
    auto bytes = EncodeJpeg(64, 64, o);
    // Both paths exceed the 256 MB of headroom: the progressive one needs about 675 MB for
    // two-byte coefficients at 4:2:0 before any pixels.
    testing::SetFrameSize(bytes, 15000, 15000); // 225 MP: under the cap, 900 MB of pixels
    EXPECT_EXIT(DecodeUnderMemoryCap(bytes), ::testing::ExitedWithCode(0), "")
        << (progressive ? "progressive" : "baseline");
  }
#endif
}

TEST(JpegDecoder, CancelFlagStopsTheDecode) {
  // Set before the decode begins, so the result does not depend on timing. The options keep a
  // pointer, so the flag must outlive the call.
  std::atomic<bool> cancel{true};
  DecodeOptions opt;
  opt.cancel = &cancel;
  for (bool progressive : {false, true}) {
    JpegOptions o;
    o.progressive = progressive;
    const auto bytes = EncodeJpeg(64, 64, o);
    const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size(), opt);
    EXPECT_EQ(d.status, DecodeStatus::Cancelled);
    EXPECT_TRUE(d.image.isNull());
  }
}

TEST(JpegDecoder, IccProfileIsReturnedAndAppliedOnRequest) {
  const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  ASSERT_FALSE(adobe.isEmpty());
  // Bytes 16 to 19 of an ICC header name the colour space. This block claims RGB there but is
  // otherwise no valid profile, so a check of that field alone would let it through.
  std::vector<uint8_t> junk(200, 0x11);
  std::copy_n("RGB ", 4, junk.begin() + 16);
  struct Case {
    const char *name;
    std::vector<uint8_t> icc;
    bool converts;
  } cases[] = {
      {"Adobe RGB", std::vector<uint8_t>(adobe.begin(), adobe.end()), true},
      {"unusable RGB profile", junk, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    JpegOptions o;
    o.pattern = testing::Pattern::Flat;
    o.flatColor = 0xFF20C040; // saturated: moves under a gamut conversion
    o.iccProfile = c.icc;
    const auto bytes = EncodeJpeg(16, 16, o);

    DecodeOptions plain;
    plain.wantIccProfile = true;
    const DecodeResult raw = DecodeJpeg(bytes.data(), bytes.size(), plain);
    ASSERT_EQ(raw.status, DecodeStatus::Ok);
    // The profile comes back byte for byte, even the unusable one: returning it does not depend on
    // being able to apply it.
    EXPECT_EQ(raw.iccProfile, c.icc);

    DecodeOptions convert;
    convert.applyIccProfile = true;
    const DecodeResult conv = DecodeJpeg(bytes.data(), bytes.size(), convert);
    ASSERT_EQ(conv.status, DecodeStatus::Ok);
    EXPECT_TRUE(conv.iccProfile.empty()); // not asked for
    // The unconverted decode is the reference. A profile that cannot be applied must leave the
    // pixel as it was, with the status still Ok.
    EXPECT_EQ(conv.image.pixel(8, 8) != raw.image.pixel(8, 8), c.converts);
    EXPECT_EQ(conv.image.pixel(8, 8) >> 24, 0xFFu);
  }
}

} // namespace
} // namespace quorvix::imaging
