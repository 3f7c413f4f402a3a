#include "imaging/DecodeMemory.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace quorvix::imaging {
namespace {

// The coefficient blocks libjpeg allocates for a progressive decode: per component
// ceil(side * samp / (max samp * 8)) blocks, rounded up to the component's sampling.
TEST(DecodeMemory, CoefficientsFollowTheComponentsSampling) {
  testing::TempDir dir;
  struct Case {
    const char *name;
    bool subsample420;
    uint64_t blocks;
  } cases[] = {
      {"444.jpg", false, 3 * 13 * 8}, // 100 x 60: 13 x 8 blocks each
      {"420.jpg", true, 14 * 8 + 2 * 7 * 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testing::JpegOptions opt;
    opt.progressive = true;
    opt.subsample420 = c.subsample420;
    testing::WriteJpeg(dir / c.name, 100, 60, opt);
    const JpegInfo info = ProbeJpegFile(dir / c.name).info;
    EXPECT_EQ(CoefficientBytes(dir / c.name, info), c.blocks * 128);
  }
  // Without a readable frame header: every component at full resolution.
  JpegInfo info;
  info.width = 100;
  info.height = 60;
  info.components = 3;
  EXPECT_EQ(CoefficientBytes(dir / "missing.jpg", info), 3u * 13 * 8 * 128);
}

} // namespace
} // namespace quorvix::imaging
