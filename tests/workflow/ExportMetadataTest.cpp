#include "workflow/export/ExportMetadata.h"

#include "support/Fixtures.h"
#include "support/HostileFixtures.h"
#include "support/MetadataFixtures.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace quorvix;
using namespace quorvix::workflow;
using quorvix::testing::TempDir;

namespace {

imaging::Metadata Read(const std::filesystem::path &path, bool withExif) {
  quorvix::testing::WriteJpeg(path, 32, 24);
  if (withExif) {
    auto image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "TestCam";
    exif["Exif.Photo.PixelXDimension"] = uint16_t(32);
    exif["Exif.Photo.PixelYDimension"] = uint16_t(24);
    image->setExifData(exif);
    image->writeMetadata();
  }
  return imaging::ReadMetadataFile(path);
}

// Whatever the source carried, the file says what it is: its size, its resolution, upright,
// its own thumbnail and who wrote it.
TEST(ExportMetadata, TagsDescribeTheWrittenFile) {
  imaging::InitializeMetadata();
  TempDir dir;
  const std::vector<uint8_t> thumb = quorvix::testing::EncodeJpeg(16, 12);
  struct Case {
    const char *name;
    bool withExif;
    int width;
    uint16_t dimensionType; // of PixelXDimension afterwards; 0: absent
  } cases[] = {
      {"no EXIF at all", false, 800, 0},
      {"SHORT dimension kept SHORT", true, 800, uint16_t(imaging::ExifType::Short)},
      // A SHORT item cannot hold 70000: it becomes LONG rather than keep a stale size.
      {"SHORT dimension too small", true, 70000, uint16_t(imaging::ExifType::Long)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    imaging::Metadata m = Read(dir / "a.jpg", c.withExif);
    TagForExport(m, ExportTags{c.width, 3, 240.0f, thumb});
    const auto software = m.findExif(305);
    ASSERT_TRUE(software);
    EXPECT_EQ(software->value, "Quorvix 3.4");
    EXPECT_EQ(software->count, 12u);
    EXPECT_EQ(m.findExif(282)->value, "240/1");
    EXPECT_EQ(m.findExif(296)->value, "2");
    EXPECT_EQ(m.findExif(274)->value, "1");
    EXPECT_EQ(m.findExif(531)->value, "1"); // YCbCrPositioning, which validators ask of IFD0
    EXPECT_EQ(m.thumbnail(), thumb);
    // The thumbnail's own directory says its resolution, as readers expect of it.
    for (auto [tag, value] : {std::pair{282, "240/1"}, {283, "240/1"}, {296, "2"}}) {
      const auto item = m.findExif(uint16_t(tag), imaging::kThumbnailIfd);
      EXPECT_EQ(item ? item->value : "none", value) << tag;
    }
    const auto px = m.findExif(40962, imaging::kExifIfd);
    EXPECT_EQ(px.has_value(), c.dimensionType != 0);
    if (px) {
      EXPECT_EQ(px->value, std::to_string(c.width));
      EXPECT_EQ(px->type, c.dimensionType);
      EXPECT_EQ(m.findExif(40963, imaging::kExifIfd)->value, "3");
      EXPECT_EQ(m.findExif(271)->value, "TestCam"); // everything else carried
    }
  }
}

// Entries whose type no TIFF reader knows are garbage a writer left: carried over, they make
// readers warn or give up on the whole directory. The entries beside them are kept.
TEST(ExportMetadata, EntriesOfUnknownTypeAreLeftOut) {
  imaging::InitializeMetadata();
  using quorvix::testing::RawIfdEntry;
  const std::vector<RawIfdEntry> ifd0 = {
      {0x0000, 0, 1, {}, 0},              // tag 0, type 0
      {0x010F, 2, 4, {'C', 'a', 'm', 0}}, // Make "Cam"
      {0x013C, 20480, 1, {}, 0x12345678}, // HostComputer, of a type number no one defined
      {0x0112, 3, 1, {6}},                // Orientation
      {0x013B, 1013, 2, {}, 0},           // Artist, another
  };
  const imaging::Metadata source = imaging::ReadMetadata(
      quorvix::testing::JpegWithRawMarkers({{0xE1, quorvix::testing::RawExifApp1(ifd0)}}));
  ASSERT_TRUE(source.findExif(271));
  imaging::Metadata m = source;
  TagForExport(m, ExportTags{32, 24, 300.0f, {}});
  const imaging::Metadata written =
      imaging::ReadMetadata(quorvix::testing::JpegWithMarkers(imaging::BuildMarkers(m).markers));
  ASSERT_TRUE(written.findExif(271));
  EXPECT_EQ(written.findExif(271)->value, "Cam");
  for (const imaging::ExifItem &item : written.exifItems())
    EXPECT_TRUE(item.type >= 1 && item.type <= 12) << item.key << " of type " << item.type;
  EXPECT_FALSE(written.findExif(0));
  EXPECT_FALSE(written.findExif(0x013B));
  EXPECT_FALSE(written.findExif(0x013C));
}

TEST(ExportMetadata, ThumbnailExtent) {
  EXPECT_EQ(ExportThumbnailExtent(3600, 2400), (ThumbnailExtent{160, 107}));
  EXPECT_EQ(ExportThumbnailExtent(300, 400), (ThumbnailExtent{120, 160}));
  EXPECT_EQ(ExportThumbnailExtent(20000000, 1), (ThumbnailExtent{160, 1}));
  EXPECT_EQ(ExportThumbnailExtent(100, 50), (ThumbnailExtent{100, 50}));
}

} // namespace
