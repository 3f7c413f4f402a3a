#include "imaging/Orientation.h"

#include "imaging/Drawing.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "support/Fixtures.h"
#include "support/HostileFixtures.h"
#include "support/MetadataFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quorvix::imaging {
namespace {

// A picture of letters, rows separated by '/': "AB/CD" is 2 x 2. Each letter is a pixel.
Image Letters(const std::string &rows) {
  const int width = int(rows.find('/') == std::string::npos ? rows.size() : rows.find('/'));
  const int height = int((rows.size() + 1) / (width + 1));
  Image image(width, height, PixelFormat::Rgb24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.row(y)[x] = 0xFF000000u | uint8_t(rows[std::size_t(y * (width + 1) + x)]);
  return image;
}

std::string Text(const Image &image) {
  std::string out;
  for (int y = 0; y < image.height(); ++y) {
    if (y)
      out += '/';
    for (int x = 0; x < image.width(); ++x)
      out += char(image.pixel(x, y) & 0xFF);
  }
  return out;
}

// The upright picture is "ABC/DEF". What a camera stores for each value, from the tag's
// definition (where the stored row 0 and column 0 lie in the upright picture).
struct Stored {
  Orientation orientation;
  const char *pixels;
};
const Stored kStored[] = {
    {Orientation::Normal, "ABC/DEF"},      // row 0 top, column 0 left
    {Orientation::MirrorH, "CBA/FED"},     // row 0 top, column 0 right
    {Orientation::Rotate180, "FED/CBA"},   // row 0 bottom, column 0 right
    {Orientation::MirrorV, "DEF/ABC"},     // row 0 bottom, column 0 left
    {Orientation::Transpose, "AD/BE/CF"},  // row 0 left, column 0 top
    {Orientation::Rotate90, "CF/BE/AD"},   // row 0 right, column 0 top
    {Orientation::Transverse, "FC/EB/DA"}, // row 0 right, column 0 bottom
    {Orientation::Rotate270, "DA/EB/FC"},  // row 0 left, column 0 bottom
};
const std::string kUpright = "ABC/DEF";

TEST(Orientation, EveryValueShowsTheStoredPixelsUpright) {
  for (const Stored &c : kStored) {
    SCOPED_TRACE(int(c.orientation));
    Image stored = Letters(c.pixels);
    stored.setDpi(100, 200);
    const int w = stored.width(), h = stored.height();
    EXPECT_EQ(UprightSize(w, h, c.orientation), QSize(3, 2));

    const Image turned = OrientImage(stored, c.orientation);
    EXPECT_EQ(Text(turned), kUpright);
    EXPECT_EQ(turned.dpiX(), SwapsSides(c.orientation) ? 200 : 100);

    // Each upright pixel's centre maps to the centre of the stored pixel showing it, and back.
    const Affine toStored = UprightToStored(c.orientation, w, h);
    const Affine toUpright = StoredToUpright(c.orientation, w, h);
    for (int v = 0; v < 2; ++v) {
      for (int u = 0; u < 3; ++u) {
        const QPointF s = toStored.Map(QPointF(u + 0.5, v + 0.5));
        ASSERT_EQ(s.x() - std::floor(s.x()), 0.5);
        ASSERT_EQ(s.y() - std::floor(s.y()), 0.5);
        EXPECT_EQ(stored.pixel(int(s.x()), int(s.y())) & 0xFF, uint8_t(kUpright[v * 4 + u]));
        EXPECT_EQ(toUpright.Map(s), QPointF(u + 0.5, v + 0.5));
      }
    }

    // Drawn through the parallelogram, the stored image comes out upright: no copy needed.
    const UprightCorners k = StoredCornersUpright(c.orientation, w, h);
    Image drawn(3, 2, PixelFormat::Rgb24);
    DrawParallelogram(drawn, stored, Affine::Identity(), k.topLeft, k.topRight, k.bottomLeft);
    EXPECT_EQ(Text(drawn), kUpright);

    // The same into the parallelogram of an upright picture placed elsewhere, here turned a
    // quarter clockwise at (1, 1) of a 4 x 5 target.
    const UprightCorners p =
        StoredCornersFor(c.orientation, w, h, QPointF(3, 1), QPointF(3, 4), QPointF(1, 1));
    Image placed = Letters("..../..../..../..../....");
    DrawParallelogram(placed, stored, Affine::Identity(), p.topLeft, p.topRight, p.bottomLeft);
    EXPECT_EQ(Text(placed), "..../.DA./.EB./.FC./....");

    // A part of the upright picture, copied out of the stored pixels.
    Image part = Letters("..../....");
    CopyUprightRect(stored, c.orientation, QRect(1, 0, 2, 2), part, QPoint(1, 0));
    EXPECT_EQ(Text(part), ".BC./.EF.");
  }
}

// Showing an oriented picture oriented once more is one orientation, for all 64 pairs.
TEST(Orientation, TwoOrientationsComposeIntoOne) {
  const Image stored = Letters("ABC/DEF");
  for (int a = 1; a <= 8; ++a)
    for (int b = 1; b <= 8; ++b) {
      const auto first = Orientation(a), then = Orientation(b);
      EXPECT_EQ(Text(OrientImage(stored, Compose(first, then))),
                Text(OrientImage(OrientImage(stored, first), then)))
          << a << " then " << b;
    }
}

// The tag is read by the header probe, with the decode and into the metadata alike.
TEST(Orientation, TagIsReadFromTheHeaderTheDecodeAndTheMetadata) {
  using testing::ExifEntry;
  struct Case {
    const char *name;
    std::vector<ExifEntry> exif; // none: no EXIF block
    bool bigEndian;
    Orientation want;
  } cases[] = {
      {"no EXIF", {}, false, Orientation::Normal},
      {"no tag", {{"Exif.Image.Make", "Cam"}}, false, Orientation::Normal},
      {"0", {{"Exif.Image.Orientation", "0"}}, false, Orientation::Normal},
      {"9", {{"Exif.Image.Orientation", "9"}}, false, Orientation::Normal},
      {"as text", {{"Exif.Image.Orientation", "6", 2}}, false, Orientation::Normal},
      {"as LONG", {{"Exif.Image.Orientation", "6", 4}}, false, Orientation::Rotate90},
      {"big-endian", {{"Exif.Image.Orientation", "8"}}, true, Orientation::Rotate270},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const Stored &s : kStored)
    all.push_back({"value",
                   {{"Exif.Image.Orientation", std::to_string(int(s.orientation))}},
                   false,
                   s.orientation});
  testing::TempDir dir;
  for (const Case &c : all) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.want)));
    std::vector<std::pair<int, std::vector<uint8_t>>> markers;
    if (!c.exif.empty())
      markers.push_back({0xE1, testing::MakeExifApp1Of(c.exif, c.bigEndian)});
    const std::vector<uint8_t> bytes = testing::JpegWithRawMarkers(markers, 24, 16);
    testing::WriteFile(dir / "o.jpg", bytes);
    EXPECT_EQ(ProbeJpeg(bytes.data(), bytes.size()).info.orientation, c.want);
    EXPECT_EQ(ProbeJpegFile(dir / "o.jpg").info.orientation, c.want);
    Metadata md;
    DecodeOptions options;
    options.metadata = &md;
    const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size(), options);
    ASSERT_EQ(d.status, DecodeStatus::Ok);
    EXPECT_EQ(d.info.orientation, c.want);
    EXPECT_EQ(d.image.width(), 24); // the stored pixels, as stored
    EXPECT_EQ(md.orientation(), c.want);
  }
}

// Entries no metadata library writes, read as exiftool, Exiv2 and Pillow read them: the value
// where it is stored (in the entry when it fits four bytes, else at its offset), and of
// several values the first. The metadata reader (Exiv2) and the header probe agree on each,
// and on the EXIF block wherever it lies before the first scan.
TEST(Orientation, StoredValueIsReadWhereItLies) {
  using testing::RawIfdEntry;
  const RawIfdEntry make{0x010F, 2, 4, {'C', 'a', 'm', 0}};
  struct Case {
    const char *name;
    std::vector<RawIfdEntry> ifd0;
    bool bigEndian;
    Orientation want;
  } cases[] = {
      {"SHORT, count 1", {{274, 3, 1, {6}}}, false, Orientation::Rotate90},
      {"SHORT, count 3 at an offset: the first",
       {{274, 3, 3, {6, 6, 6}}},
       false,
       Orientation::Rotate90},
      {"SHORT, count 3 at an offset, big-endian",
       {{274, 3, 3, {8, 1, 1}}},
       true,
       Orientation::Rotate270},
      {"SHORT, count 2 in the entry: the first",
       {{274, 3, 2, {3, 6}}},
       false,
       Orientation::Rotate180},
      {"LONG, count 2 at an offset: the first",
       {{274, 4, 2, {5, 1}}},
       false,
       Orientation::Transpose},
      // Offset 8 is IFD0 itself: Exiv2 takes the first SHORT there, the entry count 2 (exiftool
      // calls such an offset suspicious and reads none).
      {"SHORT, count 3 at offset 8", {{274, 3, 3, {}, 8}, make}, false, Orientation::MirrorH},
      {"SHORT, count 3 past the block", {{274, 3, 3, {}, 4000}}, false, Orientation::Normal},
      {"count 0", {{274, 3, 0, {6}}}, false, Orientation::Normal},
  };
  testing::TempDir dir;
  for (const Case &c : cases) {
    for (bool afterFrame : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (afterFrame ? ", after the frame header" : ""));
      std::vector<uint8_t> bytes =
          testing::JpegWithRawMarkers({{0xE1, testing::RawExifApp1(c.ifd0, c.bigEndian)}}, 24, 16);
      if (afterFrame) {
        bytes = testing::MoveSegmentAfterFrame(bytes, 0xE1);
        ASSERT_GT(testing::EntropyStart(bytes), 0u);
      }
      testing::WriteFile(dir / "o.jpg", bytes);
      EXPECT_EQ(ReadMetadata(bytes).orientation(), c.want);
      EXPECT_EQ(ProbeJpeg(bytes.data(), bytes.size()).info.orientation, c.want);
      EXPECT_EQ(ProbeJpegFile(dir / "o.jpg").info.orientation, c.want);
      const DecodeResult d = DecodeJpeg(bytes.data(), bytes.size());
      ASSERT_EQ(d.status, DecodeStatus::Ok);
      EXPECT_EQ(d.info.orientation, c.want);
    }
  }
}

} // namespace
} // namespace quorvix::imaging
