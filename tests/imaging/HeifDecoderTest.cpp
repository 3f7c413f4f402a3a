#include "imaging/DecodeMemory.h"
#include "imaging/Metadata.h"
#include "imaging/PictureDecoder.h"
#include "support/CameraFixtures.h"
#include "support/HeifFixtures.h"
#include "support/MetadataFixtures.h"

#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvix::imaging {
namespace {

using testing::HeifOptions;

DecodeResult Decode(const std::vector<uint8_t> &bytes, const DecodeOptions &options = {}) {
  return DecodePicture(bytes.data(), bytes.size(), options);
}

TEST(PictureFormatTest, TellsTheCodecByTheFirstBytes) {
  const std::vector<uint8_t> heic = testing::HeifWithoutImage();
  std::vector<uint8_t> otherBrand = heic;
  std::memcpy(otherBrand.data() + 8, "isom", 4);  // an MP4 video
  std::memcpy(otherBrand.data() + 16, "mp41", 4); // its compatible brands too
  std::memcpy(otherBrand.data() + 20, "avc1", 4);
  std::vector<uint8_t> compatibleOnly = otherBrand;
  std::memcpy(compatibleOnly.data() + 20, "mif1", 4);
  const std::vector<uint8_t> jpeg = testing::EncodeJpeg(8, 8);
  const struct {
    const char *what;
    std::vector<uint8_t> bytes;
    PictureFormat want;
  } cases[] = {
      {"jpeg", jpeg, PictureFormat::Jpeg},
      {"heic", heic, PictureFormat::Heif},
      {"image brand among the compatible ones", compatibleOnly, PictureFormat::Heif},
      {"video", otherBrand, PictureFormat::Unknown},
      {"empty", {}, PictureFormat::Unknown},
      {"text", {'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, PictureFormat::Unknown},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SniffFormat(c.bytes.data(), c.bytes.size()), c.want) << c.what;
}

// The file's own rotation and mirror are applied by the codec, and an EXIF Orientation beside
// an upright picture turns nothing: every case decodes upright exactly once.
TEST(HeifDecoderTest, EveryOrientationDecodesUprightOnce) {
  for (const bool asTransform : {true, false}) {
    for (int o = 1; o <= 8; ++o) {
      SCOPED_TRACE(::testing::Message() << (asTransform ? "transform " : "EXIF tag ") << o);
      const std::vector<uint8_t> file = testing::OrientedQuadrantsHeif(o, 64, 48, asTransform);
      const ProbeResult probe = ProbePicture(file.data(), file.size());
      ASSERT_EQ(probe.status, ProbeStatus::Ok);
      EXPECT_EQ(probe.info.format, PictureFormat::Heif);
      EXPECT_EQ(probe.info.orientation, Orientation::Normal);
      EXPECT_EQ(probe.info.width, 64);
      EXPECT_EQ(probe.info.height, 48);
      Metadata md;
      DecodeOptions options;
      options.metadata = &md;
      const DecodeResult r = Decode(file, options);
      ASSERT_EQ(r.status, DecodeStatus::Ok);
      EXPECT_EQ(r.info.orientation, Orientation::Normal);
      ASSERT_EQ(r.image.width(), 64);
      ASSERT_EQ(r.image.height(), 48);
      EXPECT_EQ(testing::QuadrantMismatch(r.image, QRect(0, 0, 64, 48), testing::kUprightQuadrants),
                "");
      // The tag is kept as the file has it: the export writes its own Orientation 1.
      if (!asTransform) {
        EXPECT_EQ(md.orientation(), Orientation(o));
      }
    }
  }
}

TEST(HeifDecoderTest, ReadsExifXmpAndIccIntoMetadata) {
  InitializeMetadata();
  HeifOptions o;
  o.exifOrientation = 6;
  o.exifDpi = 300;
  o.xmp = testing::CameraXmpPacket();
  o.icc = testing::MakeIccProfile(560);
  const std::vector<uint8_t> file = testing::EncodeHeif(o);
  testing::TempDir dir;
  testing::WriteFile(dir / "a.heic", file);

  Metadata md;
  DecodeOptions options;
  options.metadata = &md;
  options.wantIccProfile = true;
  const DecodeResult r = DecodePictureFile(dir / "a.heic", options);
  ASSERT_EQ(r.status, DecodeStatus::Ok);
  EXPECT_EQ(md.unreadableBlocks(), kBlockNone);
  ASSERT_TRUE(md.hasExif());
  EXPECT_EQ(md.findExif(0x010F)->value, "Quorvix fixture"); // Make: the TIFF found past its offset
  EXPECT_EQ(md.xmpPacket(), o.xmp);
  EXPECT_EQ(md.iccProfile(), o.icc);
  EXPECT_EQ(r.iccProfile, o.icc);
  EXPECT_FLOAT_EQ(r.image.dpiX(), 300.0f);
  EXPECT_FLOAT_EQ(r.dpiY, 300.0f);
  // The export's own read of the source finds the same blocks.
  const Metadata again = ReadMetadataFile(dir / "a.heic");
  EXPECT_EQ(again.xmpPacket(), o.xmp);
  EXPECT_EQ(again.iccProfile(), o.icc);

  // Without EXIF there is no resolution: the caller's default applies.
  const DecodeResult bare = Decode(testing::EncodeHeif({}));
  ASSERT_EQ(bare.status, DecodeStatus::Ok);
  EXPECT_EQ(bare.dpiX, 0.0f);
}

TEST(HeifDecoderTest, DeeperContentAndAvifDecodeToEightBits) {
  struct Case {
    const char *what;
    int bits;
    bool av1;
  };
  // (10-bit AV1 is not tried: this AV1 encoder build stops on an assertion for it.)
  for (const Case c : {Case{"10-bit HEIC", 10, false}, Case{"AVIF", 8, true}}) {
    SCOPED_TRACE(c.what);
    if (!testing::HeifEncoderAvailable(c.av1))
      continue;
    HeifOptions base;
    base.bitDepth = c.bits;
    base.av1 = c.av1;
    std::vector<uint8_t> file;
    try {
      file = testing::OrientedQuadrantsHeif(6, 64, 48, true, base);
    } catch (const std::exception &e) {
      // An encoder build without that depth; the others still run.
      GTEST_LOG_(INFO) << c.what << " not written here: " << e.what();
      continue;
    }
    const DecodeResult r = Decode(file);
    ASSERT_EQ(r.status, DecodeStatus::Ok);
    EXPECT_EQ(r.info.precision, c.bits);
    EXPECT_EQ(testing::QuadrantMismatch(r.image, QRect(0, 0, 64, 48), testing::kUprightQuadrants),
              "");
  }
}

TEST(HeifDecoderTest, ScaledDecodeAndThumbnailItem) {
  testing::TempDir dir;
  HeifOptions o;
  o.width = 320;
  o.height = 240;
  o.thumbnailBox = 160;
  testing::WriteFile(dir / "thumb.heic", testing::EncodeHeif(o));
  o.thumbnailBox = 0;
  testing::WriteFile(dir / "plain.heic", testing::EncodeHeif(o));

  const Image thumb = DecodeHeifThumbnail(dir / "thumb.heic", 1024);
  EXPECT_EQ(thumb.width(), 160);
  EXPECT_EQ(thumb.height(), 120);
  EXPECT_TRUE(DecodeHeifThumbnail(dir / "thumb.heic", 100).isNull()); // larger than allowed
  EXPECT_TRUE(DecodeHeifThumbnail(dir / "plain.heic", 1024).isNull());

  DecodeOptions eighth;
  eighth.scaleDenom = 8;
  const DecodeResult r = DecodePictureFile(dir / "plain.heic", eighth);
  ASSERT_EQ(r.status, DecodeStatus::Ok);
  EXPECT_EQ(r.image.width(), 40);
  EXPECT_EQ(r.image.height(), 30);
  EXPECT_EQ(r.info.width, 320); // the header stays the full picture's
}

TEST(HeifDecoderTest, BrokenFilesAndFilesWithoutAnImageAreRefused) {
  testing::TempDir dir;
  const std::vector<uint8_t> noImage = testing::HeifWithoutImage();
  // The header's width doubled (in every size property, 64 -> 128 after version and flags):
  // the coded picture no longer agrees with it.
  std::vector<uint8_t> otherSize = testing::EncodeHeif({});
  const char *kIspe = "ispe";
  int sizes = 0;
  for (auto it = otherSize.begin();
       (it = std::search(it, otherSize.end(), kIspe, kIspe + 4)) != otherSize.end(); ++it, ++sizes)
    it[4 + 4 + 3] = 128;
  ASSERT_GT(sizes, 0);
  const struct {
    const char *what;
    std::vector<uint8_t> bytes;
  } cases[] = {{"cut short", testing::BrokenHeif()},
               {"no image", noImage},
               {"ftyp cut short", std::vector<uint8_t>(noImage.begin(), noImage.begin() + 16)},
               {"header of another size", otherSize}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(Decode(c.bytes).status, DecodeStatus::Ok);
    testing::WriteFile(dir / "x.heic", c.bytes);
    EXPECT_NE(DecodePictureFile(dir / "x.heic").status, DecodeStatus::Ok);
    EXPECT_TRUE(ReadMetadataFile(dir / "x.heic").empty());
  }
  EXPECT_NE(ProbePictureFile(dir / "missing.heic").status, ProbeStatus::Ok);
}

TEST(HeifDecoderTest, EstimateCoversTheCodecsFullSizePlanes) {
  JpegInfo info;
  info.format = PictureFormat::Heif;
  info.width = 4032;
  info.height = 3024;
  info.precision = 8;
  const uint64_t pixels = uint64_t(info.width) * info.height;
  // Even a reduced decode goes through the whole picture: planes, RGB copy and output.
  EXPECT_GE(EstimateDecodeBytes(info, 2'000'000, 8, CoefficientBytes(nullptr, 0, info)),
            pixels * 10);
  info.precision = 10;
  EXPECT_GE(HeifDecodeBytes(info), pixels * 14);
}

} // namespace
} // namespace quorvix::imaging
