#include "imaging/JpegProbe.h"
#include "imaging/JpegDecoder.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorvix::imaging {
namespace {

using testing::EncodeJpeg;
using testing::JpegOptions;

// JFIF APP0 right after SOI: units at byte 13, X density at 14, Y density at 16.
std::vector<uint8_t> WithDensity(int units, int x, int y) {
  JpegOptions opt;
  opt.dpi = 72;
  auto bytes = EncodeJpeg(16, 16, opt);
  bytes[13] = uint8_t(units);
  bytes[14] = uint8_t(x >> 8);
  bytes[15] = uint8_t(x);
  bytes[16] = uint8_t(y >> 8);
  bytes[17] = uint8_t(y);
  return bytes;
}

TEST(JpegProbe, DensityIsConvertedToDotsPerInch) {
  struct Case {
    int units, x, y;
    float dpiX, dpiY;
  } cases[] = {
      {1, 300, 240, 300, 240},   // dots per inch
      {2, 100, 40, 254, 101.6f}, // dots per cm
      {0, 1, 1, 0, 0},           // aspect ratio only: unknown
  };
  for (const Case &c : cases) {
    const auto bytes = WithDensity(c.units, c.x, c.y);
    const ProbeResult r = ProbeJpeg(bytes.data(), bytes.size());
    ASSERT_EQ(r.status, ProbeStatus::Ok);
    EXPECT_FLOAT_EQ(r.info.dpiX, c.dpiX) << "units " << c.units;
    EXPECT_FLOAT_EQ(r.info.dpiY, c.dpiY) << "units " << c.units;
  }
  JpegOptions noJfif;
  noJfif.dpi = 0;
  const auto bare = EncodeJpeg(16, 16, noJfif);
  EXPECT_EQ(ProbeJpeg(bare.data(), bare.size()).info.dpiX, 0);
}

// The file form skips metadata blocks by seeking: a frame header behind 60 KB of EXIF and
// further APP blocks is still found, with the same answer as the memory form.
TEST(JpegProbe, FileFormFindsTheFrameBehindLargeMetadata) {
  testing::TempDir dir;
  JpegOptions opt;
  opt.markers.push_back({0xE1, testing::MakeExifPayload(std::vector<uint8_t>(60000, 0x5A))});
  opt.markers.push_back({0xED, std::vector<uint8_t>(40000, 0xFF)}); // fill-like bytes
  opt.progressive = true;
  const auto bytes = testing::WriteJpeg(dir / "big.jpg", 640, 480, opt);
  const ProbeResult f = ProbeJpegFile(dir / "big.jpg");
  const ProbeResult m = ProbeJpeg(bytes.data(), bytes.size());
  for (const ProbeResult &r : {f, m}) {
    ASSERT_EQ(r.status, ProbeStatus::Ok);
    EXPECT_EQ(r.info.width, 640);
    EXPECT_EQ(r.info.height, 480);
    EXPECT_TRUE(r.info.progressive);
    EXPECT_FLOAT_EQ(r.info.dpiX, 72);
  }
}

// Names that are not regular files read as errors, and a FIFO does not block the caller.
TEST(JpegProbe, NonFilesAreReadErrors) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.jpg").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder.jpg");
  for (const char *name : {"missing.jpg", "fifo.jpg", "folder.jpg"}) {
    EXPECT_EQ(ProbeJpegFile(dir / name).status, ProbeStatus::ReadError) << name;
    EXPECT_EQ(DecodeJpegFile(dir / name).status, DecodeStatus::ReadError) << name;
  }
}

} // namespace
} // namespace quorvix::imaging
