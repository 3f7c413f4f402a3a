/*
 * Encodes a picture in strips on several threads, joins them into one JPEG and checks that it
 * decodes to the same pixels as a single encode. Picture makes the test image and SourceOf serves
 * it strip by strip, while CountMarkers looks into the joined bytes for restart and comment
 * markers. A separate test checks the strip heights StripRows picks.
 */
#include "workflow/export/ExportStrips.h"

#include "imaging/JpegDecoder.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorvix;
using namespace quorvix::workflow;
using imaging::Image;

namespace {

Image Picture(int w, int h) {
  const std::vector<uint8_t> rgb = quorvix::testing::MakeRgbPixels(w, h, {});
  Image img(w, h, imaging::PixelFormat::Rgb24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The generated bytes are packed three to a pixel, whereas the Image holds a 32-bit word for
      // each, with red in bits 16 to 23 and the top byte set to 0xFF.
      const uint8_t *p = rgb.data() + (size_t(y) * w + x) * 3;
      img.row(y)[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  return img;
}

// The lambdas hold img by reference, so it must outlive the returned source. They only read it and
// leave the scratch alone, so strips can be fetched from several threads.
StripSource SourceOf(const Image &img) {
  StripSource s;
  s.width = img.width();
  s.height = img.height();
  s.dpi = 300;
  s.strip = [&img](int first, int count, StripScratch &) {
    imaging::RowSource r;
    r.width = img.width();
    r.height = count;
    // Rows are counted from the top of the strip, so `first` turns them into picture rows.
    r.fill = [&img, first](int y, uint8_t *row) {
      std::memcpy(row, img.row(first + y), size_t(img.width()) * 4);
      return true;
    };
    return r;
  };
  return s;
}

// Counts 0xFF followed by a byte from lo to hi, both included. In the compressed scan a data byte
// 0xFF is followed by a stuffed 0, so it is not taken for a marker.
int CountMarkers(const std::vector<uint8_t> &b, uint8_t lo, uint8_t hi) {
  int n = 0;
  for (size_t i = 0; i + 1 < b.size(); ++i)
    n += b[i] == 0xFF && b[i + 1] >= lo && b[i + 1] <= hi;
  return n;
}

// Joined strips decode to exactly the pixels of one encode: the restarts change nothing.
TEST(ExportStrips, JoinedStripsDecodeLikeOneEncode) {
  struct Case {
    int w, h, stripRows, threads, strips;
  } cases[] = {
      {203, 157, 16, 4, 10}, // ragged right edge and last strip
      {64, 200, 8, 3, 25},   // more than eight strips: the restart numbers wrap
      {50, 30, 48, 2, 1},    // one strip: a plain encode
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.w);
    const Image img = Picture(c.w, c.h);
    imaging::JpegMarker comment{0xFE, {'h', 'i'}};
    imaging::MarkerSet markers;
    markers.markers.push_back(comment);
    imaging::EncodeSettings settings;
    settings.markers = &markers;
    std::vector<uint8_t> joined, whole;
    ASSERT_TRUE(EncodeJpegStrips(SourceOf(img), settings, c.threads, joined, c.stripRows).ok());
    // The strip encode gets its 300 dpi from SourceOf, so the single encode needs the same set on
    // its image; img is const, hence the clone.
    Image copy = img.clone();
    copy.setDpi(300, 300);
    ASSERT_TRUE(imaging::EncodeJpeg(copy, whole, settings).ok());

    // Restart markers stand between strips: 157 rows in strips of 16 make 10 strips and 9 markers,
    // and a single strip has none.
    EXPECT_EQ(CountMarkers(joined, 0xD0, 0xD7), c.strips - 1);
    EXPECT_EQ(CountMarkers(joined, 0xFE, 0xFE), 1); // the markers once, with the first strip
    const imaging::DecodeResult a = imaging::DecodeJpeg(joined.data(), joined.size());
    const imaging::DecodeResult b = imaging::DecodeJpeg(whole.data(), whole.size());
    ASSERT_EQ(a.status, imaging::DecodeStatus::Ok);
    // A decoder may recover from a misnumbered restart and still deliver a picture, so warnings
    // must be absent too.
    EXPECT_EQ(a.warnings, 0);
    EXPECT_EQ(a.dpiX, 300.0f);
    ASSERT_EQ(a.image.width(), c.w);
    ASSERT_EQ(a.image.height(), c.h);
    int different = 0;
    for (int y = 0; y < c.h; ++y)
      different += std::memcmp(a.image.row(y), b.image.row(y), size_t(c.w) * 4) != 0;
    EXPECT_EQ(different, 0);
  }
}

TEST(ExportStrips, StripRowsKeepTheRestartIntervalIn16Bits) {
  EXPECT_EQ(StripRows(6000, 4000, 16), 128);
  EXPECT_EQ(StripRows(65000, 1000, 1) % 8, 0);
  // A row of 65000 pixels is 8125 blocks, so at most 8 block rows, or 64 pixel rows, fit: 65000
  // blocks against a limit of 65535.
  EXPECT_LE((65000 + 7) / 8 * (StripRows(65000, 1000, 1) / 8), 0xFFFF);
  EXPECT_EQ(StripRows(100, 20, 16), 8);
  EXPECT_EQ(StripRows(100, 5, 16), 5); // a single strip
}

} // namespace
