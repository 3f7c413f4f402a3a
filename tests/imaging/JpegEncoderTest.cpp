/*
 * Encodes generated pictures and judges the output in two ways: by walking the marker segments in
 * the raw bytes, and by decoding them again and measuring the difference. It also holds the
 * row-by-row input to the same bytes as the image input, and checks that refused or failed encodes
 * leave the output buffer empty and an existing file untouched. FindMarker and Payload work as a
 * pair, the first giving the offset that the second reads from.
 */
#include "imaging/JpegEncoder.h"
#include "imaging/JpegDecoder.h"
#include "support/Fixtures.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace quorvix::imaging {
namespace {

// Repacks three bytes per pixel into 0xFFRRGGBB words. The source rows are w * 3 bytes with no
// padding, unlike the rows of an Image, which are therefore reached through row().
Image PhotoImage(int w, int h) {
  testing::JpegOptions o;
  const auto rgb = testing::MakeRgbPixels(w, h, o);
  Image image(w, h, PixelFormat::Rgb24);
  for (int y = 0; y < h; ++y) {
    const uint8_t *s = rgb.data() + size_t(y) * w * 3;
    for (int x = 0; x < w; ++x, s += 3)
      image.row(y)[x] = 0xFF000000u | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
  }
  return image;
}

// Averages the squared error over red, green and blue, leaving out the top byte. Identical
// pictures give 99 instead of a division by zero. Both images must have the same size, as b is
// read at a's coordinates.
double Psnr(const Image &a, const Image &b) {
  double se = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      for (int shift : {0, 8, 16}) {
        const int d = int((a.pixel(x, y) >> shift) & 0xFF) - int((b.pixel(x, y) >> shift) & 0xFF);
        se += d * d;
      }
  const double mse = se / (3.0 * a.width() * a.height());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Offset of the first marker `code` (searching marker by marker), or npos.
size_t FindMarker(const std::vector<uint8_t> &j, int code, size_t from = 2) {
  for (size_t i = from; i + 3 < j.size();) {
    if (j[i] != 0xFF)
      return std::string::npos;
    if (j[i + 1] == code)
      return i;
    // Coded data follows the scan header, and its bytes cannot be walked as segments. The test for
    // code comes first, so 0xDA itself can still be found.
    if (j[i + 1] == 0xDA)
      return std::string::npos;
    i += 2 + ((j[i + 2] << 8) | j[i + 3]);
  }
  return std::string::npos;
}

std::vector<uint8_t> Payload(const std::vector<uint8_t> &j, size_t at) {
  // The stored length includes its own two bytes: a length of 5 means 3 bytes of data, starting 4
  // behind the marker.
  const size_t len = (j[at + 2] << 8) | j[at + 3];
  return std::vector<uint8_t>(j.begin() + long(at) + 4, j.begin() + long(at + 2 + len));
}

TEST(JpegEncoder, RoundTripIsNearLosslessWith444AndDpiAndMarkers) {
  Image image = PhotoImage(333, 217);
  image.setDpi(299.6f, 150.2f);
  const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  MarkerSet markers;
  markers.markers.push_back({0xE1, testing::MakeExifPayload(std::vector<uint8_t>(500, 7))});
  // With its two length bytes this makes 65535, the most a 16-bit length can hold.
  markers.markers.push_back({0xED, std::vector<uint8_t>(65533, 0x42)}); // the largest allowed
  markers.iccProfile.assign(adobe.begin(), adobe.end());
  EncodeSettings settings;
  settings.markers = &markers;

  std::vector<uint8_t> out;
  ASSERT_TRUE(EncodeJpeg(image, out, settings).ok());

  // Frame header: three components, every sampling factor 1 (4:4:4).
  const size_t sof = FindMarker(out, 0xC0);
  ASSERT_NE(sof, std::string::npos);
  // The component count lies behind the marker, length, precision, height and width: 2 + 2 + 1 + 2
  // + 2 = 9. Three bytes per component follow, the second holding both sampling factors, one in
  // each half.
  ASSERT_EQ(out[sof + 9], 3);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(out[sof + 11 + 3 * c], 0x11) << "component " << c;
  // JFIF first, then the markers in order, then the ICC chunks.
  const size_t app0 = FindMarker(out, 0xE0), app1 = FindMarker(out, 0xE1);
  const size_t app13 = FindMarker(out, 0xED), app2 = FindMarker(out, 0xE2);
  EXPECT_EQ(app0, 2u);
  EXPECT_LT(app0, app1);
  EXPECT_LT(app1, app13);
  EXPECT_LT(app13, app2);
  EXPECT_EQ(Payload(out, app1), markers.markers[0].bytes);
  EXPECT_EQ(Payload(out, app13), markers.markers[1].bytes);

  const ProbeResult probe = ProbeJpeg(out.data(), out.size());
  EXPECT_FLOAT_EQ(probe.info.dpiX, 300); // rounded
  EXPECT_FLOAT_EQ(probe.info.dpiY, 150);

  DecodeOptions opt;
  opt.wantIccProfile = true;
  const DecodeResult back = DecodeJpeg(out.data(), out.size(), opt);
  ASSERT_EQ(back.status, DecodeStatus::Ok);
  EXPECT_EQ(back.warnings, 0);
  EXPECT_EQ(back.iccProfile, markers.iccProfile);
  // 50 dB allows a mean squared error of about 0.65 per channel value.
  EXPECT_GE(Psnr(image, back.image), 50.0);
}

TEST(JpegEncoder, RowSourceWritesTheSameFileAsTheImage) {
  const Image image = PhotoImage(130, 45);
  std::vector<uint8_t> fromImage, fromRows;
  ASSERT_TRUE(EncodeJpeg(image, fromImage).ok());
  int nextRow = 0;
  RowSource rows;
  rows.width = image.width();
  rows.height = image.height();
  // The resolution is written into the file header, so it has to match for the byte comparison at
  // the end to hold.
  rows.dpiX = rows.dpiY = image.dpiX();
  rows.fill = [&](int y, uint8_t *row) {
    EXPECT_EQ(y, nextRow++); // in order, each once
    std::copy_n(reinterpret_cast<const uint8_t *>(image.row(y)), image.width() * 4, row);
    return true;
  };
  ASSERT_TRUE(EncodeJpeg(rows, fromRows).ok());
  // The check inside fill proves the order of the calls; this one proves that no rows were left
  // out at the end.
  EXPECT_EQ(nextRow, image.height());
  EXPECT_EQ(fromImage, fromRows);
}

TEST(JpegEncoder, RefusalsAreStatuses) {
  const Image image = PhotoImage(20, 20);
  MarkerSet tooBig;
  tooBig.markers.push_back({0xE1, std::vector<uint8_t>(65534, 0)});
  MarkerSet notApp;
  notApp.markers.push_back({0xC4, {1, 2, 3}});
  // A row is 20 pixels of 4 bytes, hence 80. Rows 0 to 9 are delivered and row 10 returns false,
  // so the encode stops halfway and not at the start.
  RowSource stops{20, 20, 72, 72, [](int y, uint8_t *row) {
                    std::fill_n(row, 80, 0);
                    return y < 10;
                  }};
  struct Case {
    const char *name;
    EncodeResult result;
    EncodeStatus expected;
  };
  std::vector<uint8_t> out;
  using enum EncodeStatus;
  const Case cases[] = {
      {"null image", EncodeJpeg(Image(), out), InvalidInput},
      {"marker over 65533 bytes", EncodeJpeg(image, out, {100, &tooBig}), InvalidInput},
      {"not an APPn marker", EncodeJpeg(image, out, {100, &notApp}), InvalidInput},
      {"row source stops", EncodeJpeg(stops, out), Aborted},
      {"row source without a function", EncodeJpeg(RowSource{20, 20, 72, 72, {}}, out),
       InvalidInput},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.result.status, c.expected) << c.name;
  }
  // All the calls above share this buffer, and the aborted one had already taken ten rows when it
  // stopped.
  EXPECT_TRUE(out.empty());
}

TEST(JpegEncoder, FileOutputReplacesOnlyWhenCompleteAndNeverTheSource) {
  testing::TempDir dir;
  const auto target = dir / "out.jpg";
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  testing::WriteFile(target, old);
  const Image image = PhotoImage(1200, 900); // several 1 MB chunks at quality 100

  // Failing the second write, not the first, means part of the new file has been written when the
  // disk fills up. The old content must survive that.
  FailNthWriteForTesting(2, ENOSPC);
  const EncodeResult full = EncodeJpegFile(image, target);
  // Switches the forced failure off again; the successful encode further down has to write
  // normally.
  FailNthWriteForTesting(0, 0);
  EXPECT_EQ(full.status, EncodeStatus::WriteFailed);
  EXPECT_EQ(full.write, WriteStatus::DiskFull);
  EXPECT_EQ(testing::ReadFile(target), old);

  // The last argument names a file that must not be overwritten, here the target itself.
  EXPECT_EQ(EncodeJpegFile(image, target, {}, target).write, WriteStatus::ProtectedTarget);
  EXPECT_EQ(testing::ReadFile(target), old);

  ASSERT_TRUE(EncodeJpegFile(image, target).ok());
  std::vector<uint8_t> inMemory;
  ASSERT_TRUE(EncodeJpeg(image, inMemory).ok());
  EXPECT_EQ(testing::ReadFile(target), inMemory);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "no temporary file left behind";
}

} // namespace
} // namespace quorvix::imaging
