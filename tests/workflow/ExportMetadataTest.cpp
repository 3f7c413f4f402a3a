#include "workflow/export/ExportMetadata.h"

#include "support/Fixtures.h"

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
    EXPECT_EQ(m.thumbnail(), thumb);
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

TEST(ExportMetadata, ThumbnailExtent) {
  EXPECT_EQ(ExportThumbnailExtent(3600, 2400), (ThumbnailExtent{160, 107}));
  EXPECT_EQ(ExportThumbnailExtent(300, 400), (ThumbnailExtent{120, 160}));
  EXPECT_EQ(ExportThumbnailExtent(20000000, 1), (ThumbnailExtent{160, 1}));
  EXPECT_EQ(ExportThumbnailExtent(100, 50), (ThumbnailExtent{100, 50}));
}

} // namespace
