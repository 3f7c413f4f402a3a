#include "imaging/DecodeMemory.h"

#include "imaging/JpegDecoder.h"
#include "support/Fixtures.h"
#include "support/HostileFixtures.h"

#include <gtest/gtest.h>

namespace quorvix::imaging {
namespace {

testing::JpegOptions Options(bool progressive, bool subsample420, bool scanPerComponent = false,
                             bool arithmetic = false) {
  testing::JpegOptions opt;
  opt.progressive = progressive;
  opt.subsample420 = subsample420;
  opt.scanPerComponent = scanPerComponent;
  opt.arithmetic = arithmetic;
  return opt;
}

// The coefficient blocks libjpeg allocates for the whole picture: per component
// ceil(side * samp / (max samp * 8)) blocks, rounded up to the component's sampling, for a
// progressive file and for a sequential one of a scan per component; none for a sequential
// file of one scan.
TEST(DecodeMemory, CoefficientsFollowTheComponentsSampling) {
  testing::TempDir dir;
  struct Case {
    const char *name;
    testing::JpegOptions opt;
    uint64_t blocks;
  } cases[] = {
      {"444.jpg", Options(true, false), 3 * 13 * 8}, // 100 x 60: 13 x 8 blocks each
      {"420.jpg", Options(true, true), 14 * 8 + 2 * 7 * 4},
      {"scans.jpg", Options(false, true, true), 14 * 8 + 2 * 7 * 4},
      {"baseline.jpg", Options(false, true), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = testing::WriteJpeg(dir / c.name, 100, 60, c.opt);
    const JpegInfo info = ProbeJpegFile(dir / c.name).info;
    EXPECT_EQ(CoefficientBytes(dir / c.name, info), c.blocks * 128);
    EXPECT_EQ(CoefficientBytes(bytes.data(), bytes.size(), info), c.blocks * 128);
  }
  // Without a readable frame header: every component at full resolution.
  JpegInfo info;
  info.width = 100;
  info.height = 60;
  info.components = 3;
  EXPECT_EQ(CoefficientBytes(dir / "missing.jpg", info), 3u * 13 * 8 * 128);
}

// The decoder holds libjpeg to a ceiling: the working bytes of the header are enough for
// every kind of file at every scale, and a file whose whole-picture buffers do not fit under
// it fails as out of memory before they are taken.
TEST(DecodeMemory, TheCeilingHoldsWhatTheHeaderPromises) {
  struct Case {
    const char *what;
    testing::JpegOptions opt;
  } cases[] = {
      {"progressive 4:4:4", Options(true, false)},
      {"progressive 4:2:0", Options(true, true)},
      {"a scan per component", Options(false, true, true)},
      {"arithmetic progressive", Options(true, true, false, true)},
      {"baseline", Options(false, true)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = testing::EncodeJpeg(333, 217, c.opt);
    const JpegInfo info = ProbeJpeg(bytes.data(), bytes.size()).info;
    const uint64_t coefficients = CoefficientBytes(bytes.data(), bytes.size(), info);
    for (int denom : {1, 8}) {
      DecodeOptions options;
      options.scaleDenom = denom;
      options.maxMemory = DecoderWorkingBytes(info, coefficients);
      EXPECT_EQ(DecodeJpeg(bytes.data(), bytes.size(), options).status, DecodeStatus::Ok) << denom;
      if (coefficients > 0) {
        options.maxMemory = coefficients / 2;
        EXPECT_EQ(DecodeJpeg(bytes.data(), bytes.size(), options).status, DecodeStatus::OutOfMemory)
            << denom;
      }
    }
  }
}

// A progressive header claiming 15500 x 15500 (1.4 GB of coefficients) over 64 x 64 pixels of
// data, decoded under a ceiling of 16 MB: refused before the buffers are allocated.
TEST(DecodeMemory, BuffersOverTheCeilingAreNeverAllocated) {
  testing::JpegOptions opt = Options(true, false);
  std::vector<uint8_t> bytes = testing::EncodeJpeg(64, 64, opt);
  testing::SetFrameSize(bytes, 15500, 15500);
  testing::PeakRss peak;
  DecodeOptions options;
  options.scaleDenom = 8;
  options.maxMemory = 16 << 20;
  EXPECT_EQ(DecodeJpeg(bytes.data(), bytes.size(), options).status, DecodeStatus::OutOfMemory);
  EXPECT_LT(peak.growthKb(), 32 * 1024);
}

} // namespace
} // namespace quorvix::imaging
