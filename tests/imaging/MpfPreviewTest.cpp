/*
 * Builds JPEG files with further JPEGs appended and checks which of them the MPF index yields. The
 * first test goes through a file on disk, the second hands a bare TIFF block to FindMpfImages with
 * made-up positions, and the third checks the choice ReadMpfPreview makes for a picture already
 * probed. Expected offsets count from the start of the file, while the index entries count from
 * the start of the TIFF block.
 */
#include "imaging/MpfPreview.h"

#include "support/CameraFixtures.h"
#include "support/Fixtures.h"
#include "support/MpfFixtures.h"

#include <gtest/gtest.h>

namespace quorvix::imaging {
namespace {

using testing::MpEntry;

// The image's offset and size must lie inside the file, as nothing here checks them before the
// iterators are formed.
std::vector<uint8_t> Bytes(const std::vector<uint8_t> &file, const EmbeddedImage &image) {
  return std::vector<uint8_t>(file.begin() + long(image.offset),
                              file.begin() + long(image.offset + image.size));
}

testing::CameraJpegOptions Turned(int orientation) {
  testing::CameraJpegOptions o;
  o.orientation = orientation;
  return o;
}

TEST(MpfPreview, AppendedImagesFoundInEitherByteOrder) {
  testing::TempDir dir;
  const std::vector<uint8_t> a = testing::EncodeJpeg(48, 32), b = testing::EncodeJpeg(24, 16);
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    const std::vector<uint8_t> file =
        testing::MpfJpeg(testing::CameraJpeg(96, 64, Turned(6)), {a, b}, big);
    const auto path = dir.path() / "mpf.jpg";
    testing::WriteFile(path, file);
    const std::vector<EmbeddedImage> found = ReadMpfImages(path);
    // Fatal, because both elements are indexed next; the order of the appended images must be kept
    // too.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(Bytes(file, found[0]), a);
    EXPECT_EQ(Bytes(file, found[1]), b);
  }
  const auto plain = dir.path() / "plain.jpg";
  testing::WriteFile(plain, testing::CameraJpeg(96, 64));
  EXPECT_TRUE(ReadMpfImages(plain).empty());
  EXPECT_TRUE(ReadMpfImages(dir.path() / "missing.jpg").empty());
}

TEST(MpfPreview, HostileIndexNamesNothingOutsideTheFile) {
  // The segment's TIFF block starts at 1000 in a file of 5000 bytes; the block is 200 long.
  constexpr uint64_t kAt = 1000, kFile = 5000;
  // An entry gives its size before its offset. The good one starts at 1000 + 3000 = 4000 and ends
  // at 4500, inside the 5000 bytes.
  const MpEntry primary{testing::kMpPrimary, 4000, 0};
  const MpEntry good{testing::kMpLargeThumb, 500, 3000};
  struct Case {
    const char *what;
    std::vector<uint8_t> tiff;
    std::vector<EmbeddedImage> want;
  };
  // Fills the block with zeros to 200 bytes, so it covers 1000 to 1200 of the file.
  auto padded = [](std::vector<uint8_t> b) {
    b.resize(200);
    return b;
  };
  // The bad entries miss by little or in a special way: 4000 + 1001 ends one byte past the file,
  // 0xFFFFFFF0 + 1000 would wrap to 984 in 32 bits, and 1000 + 100 falls inside the block itself.
  std::vector<Case> cases = {
      {"good", padded(testing::MpfIndex({primary, good})), {{kAt + 3000, 500}}},
      {"past the end",
       padded(testing::MpfIndex({primary, {testing::kMpLargeThumb, 1001, 3000}})),
       {}},
      {"offset beyond the file",
       padded(testing::MpfIndex({primary, {testing::kMpLargeThumb, 10, 0xFFFFFFF0u}})),
       {}},
      {"into the segment",
       padded(testing::MpfIndex({primary, {testing::kMpLargeThumb, 50, 100}})),
       {}},
      {"offset 0", padded(testing::MpfIndex({primary, {testing::kMpLargeThumb, 50, 0}})), {}},
      {"not JPEG data",
       padded(testing::MpfIndex({primary, {0x01000000u | 0x010002, 500, 3000}})),
       {}},
      {"only the picture", padded(testing::MpfIndex({primary})), {}},
      {"not TIFF", std::vector<uint8_t>(200, 'x'), {}},
      {"empty", {}, {}},
  };
  {
    std::vector<uint8_t> cut = testing::MpfIndex({primary, good});
    // Not padded, or the cut would be filled up again. An entry takes 16 bytes, so 20 leave the
    // first whole and 4 bytes of the second.
    cut.resize(testing::kMpEntriesAt + 20); // the second entry runs past the segment
    cases.push_back({"entries cut", cut, {}});
  }
  {
    std::vector<uint8_t> t = padded(testing::MpfIndex({primary, good}));
    // The directory starts at 8 with a 2-byte count and 12-byte entries; this is the value field,
    // 8 bytes into the second entry.
    t[8 + 2 + 12 + 8] = 200; // NumberOfImages 200: more entries than the MPEntry holds
    cases.push_back({"count and entries disagree", t, {}});
  }
  {
    std::vector<uint8_t> t = padded(testing::MpfIndex({primary, good}));
    // Two entries on, past the 2-byte tag, lies the type of the third entry.
    t[8 + 2 + 24 + 2] = 4; // MPEntry typed LONG
    cases.push_back({"entries of another type", t, {}});
  }
  {
    std::vector<uint8_t> t = padded(testing::MpfIndex({primary, good}));
    // The low byte of the directory's offset: 0xF0 is 240, beyond the 200 bytes.
    t[4] = 0xF0; // the directory lies past the block
    cases.push_back({"directory outside", t, {}});
  }
  for (const Case &c : cases)
    EXPECT_EQ(FindMpfImages(c.tiff, kAt, kFile), c.want) << c.what;
}

TEST(MpfPreview, LargestPreviewOfThePicturesShapeIsChosen) {
  testing::TempDir dir;
  const auto path = dir.path() / "p.jpg";
  // The picture 640 x 480, stored turned (shown 480 x 640).
  const std::vector<uint8_t> picture = testing::CameraJpeg(640, 480, Turned(6));
  // The probed header supplies the shape and orientation that each preview is measured against.
  const JpegInfo info = ProbeJpeg(picture.data(), picture.size()).info;
  const std::vector<uint8_t> small = testing::EncodeJpeg(160, 120);
  const std::vector<uint8_t> large = testing::EncodeJpeg(320, 240);
  const std::vector<uint8_t> nearly = testing::EncodeJpeg(322, 240);  // within 1 %
  const std::vector<uint8_t> wide = testing::EncodeJpeg(336, 240);    // 5 % wider
  // Shaped like the picture as shown, not as stored: previews are compared by their stored sides.
  const std::vector<uint8_t> upright = testing::EncodeJpeg(240, 320); // turned already
  testing::JpegOptions mono;
  mono.components = 1;
  // 4:3 and larger than the small preview, so only its single component can rule it out.
  const std::vector<uint8_t> grey = testing::EncodeJpeg(400, 300, mono);
  testing::JpegOptions tagged;
  // Orientation 8 against the picture's 6. At 400 x 300 this preview would win on size if its tag
  // were ignored.
  tagged.markers = {{0xE1, testing::CameraExifPayload({}, 8, false)}};
  const std::vector<uint8_t> otherTurn = testing::EncodeJpeg(400, 300, tagged);
  // The matching tag, 6. The previews encoded without a tag are accepted as well.
  tagged.markers = {{0xE1, testing::CameraExifPayload({}, 6, false)}};
  const std::vector<uint8_t> sameTurn = testing::EncodeJpeg(360, 270, tagged);

  struct Case {
    const char *what;
    std::vector<std::vector<uint8_t>> previews;
    int minRows;
    int wantWidth; // 0: none
  };
  const Case cases[] = {
      {"the larger of two", {small, large}, 100, 320},
      {"within 1 % of the aspect", {small, nearly}, 100, 322},
      {"another aspect passed over", {small, wide}, 100, 160},
      {"turned upright passed over", {upright}, 100, 0},
      {"grey passed over", {small, grey}, 100, 160},
      {"another orientation passed over", {large, otherTurn}, 100, 320},
      {"the picture's orientation taken", {large, sameTurn}, 100, 360},
      // Rows counted upright: the 320 x 240 preview shows 240 x 320.
      {"covers the rows", {large}, 320, 320},
      {"too few rows", {large}, 321, 0},
  };
  for (const Case &c : cases) {
    testing::WriteFile(path, testing::MpfJpeg(picture, c.previews));
    const std::optional<MpfPreview> got = ReadMpfPreview(path, info, c.minRows);
    if (c.wantWidth == 0) {
      EXPECT_FALSE(got) << c.what;
      continue;
    }
    // Fatal, since the result is dereferenced below.
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(got->info.width, c.wantWidth) << c.what;
    // Probes the returned bytes themselves, so that the reported info and the data must belong to
    // the same preview.
    EXPECT_EQ(ProbeJpeg(got->jpeg.data(), got->jpeg.size()).info.width, c.wantWidth) << c.what;
  }
}

} // namespace
} // namespace quorvix::imaging
