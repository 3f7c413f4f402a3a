#include "imaging/ExifThumbnail.h"

#include "support/CameraFixtures.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"

#include <gtest/gtest.h>

namespace quorvix::imaging {
namespace {

std::vector<uint8_t> Tiff(const std::vector<uint8_t> &app1) {
  return std::vector<uint8_t>(app1.begin() + 6, app1.end()); // after "Exif\0\0"
}

TEST(ExifThumbnail, FoundInEitherByteOrderAndNowhereElse) {
  const std::vector<uint8_t> thumb = testing::EncodeJpeg(16, 12);
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    const std::vector<uint8_t> tiff = Tiff(testing::CameraExifPayload(thumb, 6, big));
    const std::span<const uint8_t> found = FindExifThumbnail(tiff);
    EXPECT_EQ(std::vector<uint8_t>(found.begin(), found.end()), thumb);
  }
  // As a metadata library writes it (other items in IFD0, an Exif IFD).
  const std::vector<uint8_t> libraryTiff = Tiff(testing::MakeExifApp1(thumb));
  const std::span<const uint8_t> viaLibrary = FindExifThumbnail(libraryTiff);
  EXPECT_EQ(std::vector<uint8_t>(viaLibrary.begin(), viaLibrary.end()), thumb);

  struct Case {
    const char *what;
    std::vector<uint8_t> tiff;
  };
  std::vector<Case> cases = {
      {"no thumbnail", Tiff(testing::CameraExifPayload({}, 1, false))},
      {"not TIFF", std::vector<uint8_t>(64, 'x')},
      {"empty", {}},
  };
  {
    std::vector<uint8_t> notJpeg = Tiff(testing::CameraExifPayload(thumb, 1, false));
    notJpeg[notJpeg.size() - thumb.size()] = 0; // the bytes at the offset are no SOI
    cases.push_back({"not a JPEG there", notJpeg});
  }
  {
    std::vector<uint8_t> cut = Tiff(testing::CameraExifPayload(thumb, 1, false));
    cut.pop_back(); // the length runs past the block
    cases.push_back({"past the end", cut});
  }
  {
    std::vector<uint8_t> loop = Tiff(testing::CameraExifPayload(thumb, 0, false));
    loop[10] = 8; // IFD0 (no entries) names itself as the next IFD
    cases.push_back({"IFD1 is IFD0", loop});
  }
  for (const Case &c : cases)
    EXPECT_TRUE(FindExifThumbnail(c.tiff).empty()) << c.what;
}

TEST(ExifThumbnail, FileHeadIsReadUpToTheFirstScan) {
  testing::TempDir dir;
  const std::vector<uint8_t> thumb = testing::EncodeJpeg(40, 30);
  const std::vector<uint8_t> app1 = testing::CameraExifPayload(thumb, 1, true);

  // Behind a large block the first read does not reach: the EXIF block is read where it is.
  testing::JpegOptions far;
  far.markers.push_back({0xE2, std::vector<uint8_t>(65000, 0x11)});
  far.markers.push_back({0xE2, std::vector<uint8_t>(65000, 0x22)});
  far.markers.push_back({0xE1, app1});
  testing::WriteJpeg(dir / "far.jpg", 64, 48, far);
  EXPECT_EQ(ReadExifThumbnail(dir / "far.jpg"), thumb);

  // In the first read, behind the JFIF header.
  testing::WriteFile(dir / "near.jpg", testing::JpegWithRawMarkers({{0xE1, app1}}, 64, 48));
  EXPECT_EQ(ReadExifBlock(dir / "near.jpg"), Tiff(app1));
  EXPECT_EQ(ReadExifThumbnail(dir / "near.jpg"), thumb);

  testing::WriteJpeg(dir / "plain.jpg", 64, 48);
  std::vector<uint8_t> cut = testing::JpegWithRawMarkers({{0xE1, app1}}, 64, 48);
  cut.resize(200); // the block's length runs past the end of the file
  testing::WriteFile(dir / "cut.jpg", cut);
  for (const char *name : {"plain.jpg", "cut.jpg", "missing.jpg", "."})
    EXPECT_TRUE(ReadExifThumbnail(dir / name).empty()) << name;
}

} // namespace
} // namespace quorvix::imaging
