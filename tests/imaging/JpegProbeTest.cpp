#include "imaging/JpegProbe.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "support/Fixtures.h"
#include "support/HostileFixtures.h"
#include "support/MetadataFixtures.h"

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

// The resolution a file gives: the JFIF density first, else EXIF IFD0's, else none (and the
// decoded picture keeps the default 96 dpi).
TEST(JpegProbe, ResolutionFromJfifElseExif) {
  using testing::ExifEntry;
  constexpr int kNoJfif = -1;
  const auto X = [](const char *v, int type = 0) {
    return ExifEntry{"Exif.Image.XResolution", v, type};
  };
  const auto Y = [](const char *v) { return ExifEntry{"Exif.Image.YResolution", v}; };
  const auto Unit = [](const char *v) { return ExifEntry{"Exif.Image.ResolutionUnit", v}; };
  const ExifEntry x300 = X("300/1"), y300 = Y("300/1"), inches = Unit("2");
  struct Case {
    const char *name;
    int jfifUnits, jfifX, jfifY; // kNoJfif: no APP0 at all; units 0: an aspect ratio only
    std::vector<ExifEntry> exif; // none: no EXIF block
    bool bigEndian;
    float dpiX, dpiY;
  } cases[] = {
      {"JFIF only", 1, 240, 240, {}, false, 240, 240},
      {"EXIF only", kNoJfif, 0, 0, {x300, y300, inches}, false, 300, 300},
      {"EXIF only, big-endian", kNoJfif, 0, 0, {x300, y300, inches}, true, 300, 300},
      {"JFIF aspect ratio only, EXIF", 0, 1, 1, {x300, y300, inches}, false, 300, 300},
      {"both agree", 1, 300, 300, {x300, y300, inches}, false, 300, 300},
      {"both disagree: JFIF", 1, 72, 72, {x300, y300, inches}, false, 72, 72},
      {"JFIF density of 0, EXIF", 1, 0, 0, {x300, y300, inches}, false, 300, 300},
      {"neither", kNoJfif, 0, 0, {}, false, 0, 0},
      {"centimetres", kNoJfif, 0, 0, {X("100/1"), Y("50/1"), Unit("3")}, false, 254, 127},
      {"no unit: inches", kNoJfif, 0, 0, {x300, y300}, false, 300, 300},
      {"no YResolution: X", kNoJfif, 0, 0, {x300, inches}, false, 300, 300},
      {"unit 1, none", kNoJfif, 0, 0, {x300, y300, Unit("1")}, false, 0, 0},
      {"zero", kNoJfif, 0, 0, {X("0/1"), y300, inches}, false, 0, 0},
      {"zero denominator", kNoJfif, 0, 0, {X("300/0"), inches}, false, 0, 0},
      {"absurdly high", kNoJfif, 0, 0, {X("1000000/1"), inches}, false, 0, 0},
      {"absurdly low", kNoJfif, 0, 0, {X("1/1000"), inches}, false, 0, 0},
      {"XResolution not a rational", kNoJfif, 0, 0, {X("300", 3), inches}, false, 0, 0},
  };
  testing::TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, std::vector<uint8_t>>> markers;
    if (!c.exif.empty())
      markers.push_back({0xE1, testing::MakeExifApp1Of(c.exif, c.bigEndian)});
    std::vector<uint8_t> bytes = testing::JpegWithRawMarkers(markers, 32, 24);
    ASSERT_EQ(bytes[3], 0xE0);
    if (c.jfifUnits == kNoJfif) {
      bytes.erase(bytes.begin() + 2, bytes.begin() + 20);
    } else {
      bytes[13] = uint8_t(c.jfifUnits);
      bytes[14] = uint8_t(c.jfifX >> 8);
      bytes[15] = uint8_t(c.jfifX);
      bytes[16] = uint8_t(c.jfifY >> 8);
      bytes[17] = uint8_t(c.jfifY);
    }
    testing::WriteFile(dir / "r.jpg", bytes);
    for (const ProbeResult &p :
         {ProbeJpeg(bytes.data(), bytes.size()), ProbeJpegFile(dir / "r.jpg")}) {
      ASSERT_EQ(p.status, ProbeStatus::Ok);
      EXPECT_FLOAT_EQ(p.info.dpiX, c.dpiX);
      EXPECT_FLOAT_EQ(p.info.dpiY, c.dpiY);
    }
    const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size());
    ASSERT_EQ(d.status, DecodeStatus::Ok);
    EXPECT_FLOAT_EQ(d.image.dpiX(), c.dpiX > 0 ? c.dpiX : 96.0f);
    EXPECT_FLOAT_EQ(d.image.dpiY(), c.dpiY > 0 ? c.dpiY : 96.0f);
  }
}

// The resolution's entries read as the orientation's are: each value where it is stored, of
// several the first, and the EXIF block also after the frame header.
TEST(JpegProbe, ExifResolutionIsReadWhereItLies) {
  using testing::RawIfdEntry;
  const RawIfdEntry x300{282, 5, 1, {300, 1}}, y200{283, 5, 1, {200, 1}};
  struct Case {
    const char *name;
    std::vector<RawIfdEntry> ifd0;
    float dpiX, dpiY;
  } cases[] = {
      {"inches", {x300, y200, {296, 3, 1, {2}}}, 300, 200},
      {"unit, count 3 at an offset: the first", {x300, y200, {296, 3, 3, {3, 2, 2}}}, 762, 508},
      {"unit as LONG", {x300, y200, {296, 4, 1, {3}}}, 762, 508},
      {"unit past the block", {x300, y200, {296, 3, 3, {}, 4000}}, 0, 0},
      {"XResolution, count 2: the first", {{282, 5, 2, {300, 1, 72, 1}}, y200}, 300, 200},
      {"XResolution past the block", {{282, 5, 1, {}, 4000}, y200}, 0, 0},
  };
  testing::TempDir dir;
  for (const Case &c : cases) {
    for (bool afterFrame : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (afterFrame ? ", after the frame header" : ""));
      std::vector<uint8_t> bytes =
          testing::JpegWithRawMarkers({{0xE1, testing::RawExifApp1(c.ifd0)}}, 32, 24);
      ASSERT_EQ(bytes[3], 0xE0);
      bytes.erase(bytes.begin() + 2, bytes.begin() + 20); // no JFIF density
      if (afterFrame)
        bytes = testing::MoveSegmentAfterFrame(bytes, 0xE1);
      testing::WriteFile(dir / "r.jpg", bytes);
      for (const ProbeResult &p :
           {ProbeJpeg(bytes.data(), bytes.size()), ProbeJpegFile(dir / "r.jpg")}) {
        ASSERT_EQ(p.status, ProbeStatus::Ok);
        EXPECT_FLOAT_EQ(p.info.dpiX, c.dpiX);
        EXPECT_FLOAT_EQ(p.info.dpiY, c.dpiY);
      }
    }
  }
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

// A segment whose length field is below 2 covers only that field, as the decoder reads it:
// the probe takes the file the decoder shows, and the metadata after it is found.
TEST(JpegProbe, ShortLengthFieldIsReadAsTheDecoderReadsIt) {
  struct Case {
    const char *name;
    std::vector<uint8_t> segment; // put between the JFIF header and the EXIF block
  } cases[] = {
      {"length 0", {0xFF, 0xFE, 0x00, 0x00}},
      {"length 0, stray bytes after it", {0xFF, 0xE1, 0x00, 0x00, 'a', 'b', 0xFF, 0x00, 'c'}},
      {"length 1", {0xFF, 0xEC, 0x00, 0x01}},
  };
  testing::TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes =
        testing::JpegWithRawMarkers({{0xE1, testing::MakeExifApp1({})}}, 48, 32);
    ASSERT_EQ(bytes[20], 0xFF); // SOI and an 18-byte JFIF header come first
    bytes.insert(bytes.begin() + 20, c.segment.begin(), c.segment.end());
    testing::WriteFile(dir / "short.jpg", bytes);

    for (const ProbeResult &p :
         {ProbeJpeg(bytes.data(), bytes.size()), ProbeJpegFile(dir / "short.jpg")}) {
      ASSERT_EQ(p.status, ProbeStatus::Ok);
      EXPECT_EQ(p.info.width, 48);
    }
    for (const DecodeResult &d :
         {DecodeJpeg(bytes.data(), bytes.size()), DecodeJpegFile(dir / "short.jpg")}) {
      EXPECT_EQ(d.status, DecodeStatus::Ok) << DecodeStatusName(d.status);
      EXPECT_EQ(d.image.width(), 48);
    }
    EXPECT_TRUE(ReadMetadata(bytes).findExif(271));
    EXPECT_TRUE(ReadMetadataFile(dir / "short.jpg").findExif(271));
  }
}

} // namespace
} // namespace quorvix::imaging
