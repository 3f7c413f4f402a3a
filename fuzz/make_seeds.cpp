// Writes the seed corpus of the fuzz targets, made with the test fixtures: `fuzz_seeds DIR`
// fills DIR/jpeg, DIR/metadata and DIR/heif. Seeds stay small so the fuzzers run fast; the corpus
// is made afresh by CI and never stored.

#include "imaging/Metadata.h"
#include "support/Fixtures.h"
#include "support/HeifFixtures.h"
#include "support/HostileFixtures.h"
#include "support/MetadataFixtures.h"

#include <QColorSpace>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace quorvix::testing;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Cut(std::vector<uint8_t> b, double f) {
  b.resize(std::size_t(double(b.size()) * f));
  return b;
}

// Wraps marker payloads, given as pairs of marker code and bytes, in a flat 16 x 16 image, so the
// picture adds little to the seed and the metadata is what varies. Payloads go in the order given;
// an empty `icc` leaves the profile option empty.
std::vector<uint8_t> WithMarkers(std::vector<std::pair<int, std::vector<uint8_t>>> markers,
                                 std::vector<uint8_t> icc = {}) {
  JpegOptions o;
  o.markers = std::move(markers);
  o.iccProfile = std::move(icc);
  o.pattern = Pattern::Flat;
  return EncodeJpeg(16, 16, o);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  quorvix::imaging::InitializeMetadata();
  const fs::path root = argv[1];
  fs::create_directories(root / "jpeg");
  fs::create_directories(root / "metadata");
  // Each group's directory is created before the first seed is put into it; "heif" gets its own
  // just ahead of its block.
  const auto put = [&](const char *group, const std::string &name, const std::vector<uint8_t> &b) {
    WriteFile(root / group / name, b);
  };

  // One options object serves the whole block, so settings carry over from seed to seed until `o =
  // {}` restores the defaults.
  JpegOptions o;
  // Also the base of the damaged seeds further down (cut50, no-eoi, noise, header, scan-header),
  // which therefore differ from "baseline" only by their damage.
  const std::vector<uint8_t> small = EncodeJpeg(48, 32);
  put("jpeg", "baseline", small);
  o.subsample420 = false;
  put("jpeg", "baseline444", EncodeJpeg(40, 24, o));
  o = {};
  o.progressive = true;
  put("jpeg", "progressive", EncodeJpeg(48, 32, o));
  // There is no reset before this, so `progressive` is still on and the seed combines both modes;
  // plain arithmetic coding follows after the reset.
  o.arithmetic = true;
  put("jpeg", "arith-progressive", EncodeJpeg(48, 32, o));
  o = {};
  o.arithmetic = true;
  put("jpeg", "arith", EncodeJpeg(48, 32, o));
  o = {};
  o.components = 1;
  put("jpeg", "gray", EncodeJpeg(24, 16, o));
  o.components = 4;
  const std::vector<uint8_t> cmyk = EncodeJpeg(24, 16, o);
  put("jpeg", "cmyk", cmyk);
  put("jpeg", "ycck", MarkYcck(cmyk));
  o = {};
  o.manyScans = true;
  put("jpeg", "many-scans", EncodeJpeg(16, 16, o));
  put("jpeg", "one", EncodeJpeg(1, 1));
  put("jpeg", "strip", EncodeJpeg(1, 600));
  put("jpeg", "cut50", Cut(small, 0.5));
  // A JPEG stream ends with the two-byte end-of-image marker; dropping just these two bytes leaves
  // the scan data whole.
  put("jpeg", "no-eoi", std::vector<uint8_t>(small.begin(), small.end() - 2));
  put("jpeg", "noise", CorruptEntropy(small, 3));
  put("jpeg", "header", HeaderOnly(small));
  put("jpeg", "scan-header", ScanHeaderOnly(small));
  std::vector<uint8_t> huge = EncodeJpeg(16, 16);
  // The header now claims 65500 x 65500 = 4,290,250,000 pixels, more than a signed 32-bit count
  // holds, while the file keeps the scan data of a 16 x 16 image.
  SetFrameSize(huge, 65500, 65500);
  put("jpeg", "huge-sof", huge);
  put("jpeg", "flat-bomb", FlatBomb(256, 256));
  put("jpeg", "scan-bomb", ScanBomb(64, 64, 120));
  const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  const std::vector<uint8_t> icc(adobe.begin(), adobe.end());
  put("jpeg", "icc", WithMarkers({}, icc));

  const std::vector<uint8_t> thumb = EncodeJpeg(8, 8);
  put("metadata", "exif", WithMarkers({{0xE1, MakeExifApp1(thumb)}}));
  put("metadata", "xmp", WithMarkers({{0xE1, MakeXmpApp1()}}));
  put("metadata", "iptc", WithMarkers({{0xED, MakeIptcApp13()}}));
  put("metadata", "icc", WithMarkers({}, icc));
  put("metadata", "icc-chunks", WithMarkers({}, MakeIccProfile(3000)));
  put("metadata", "all",
      WithMarkers({{0xE1, MakeExifApp1(thumb)}, {0xE1, MakeXmpApp1()}, {0xED, MakeIptcApp13()}},
                  icc));
  put("metadata", "exif-offset", WithMarkers({{0xE1, ExifBrokenIfdOffset()}}));
  put("metadata", "exif-loop", WithMarkers({{0xE1, ExifIfdLoop()}}));
  put("metadata", "exif-count", WithMarkers({{0xE1, ExifHugeCount()}}));
  put("metadata", "exif-entries", WithMarkers({{0xE1, ExifHugeEntryCount()}}));
  put("metadata", "exif-64k", WithMarkers({{0xE1, ExifFullSize()}}));

  fs::create_directories(root / "heif");
  HeifOptions h;
  h.width = 32;
  h.height = 24;
  put("heif", "plain", EncodeHeif(h));
  h.transform = 6;
  h.exifOrientation = 6;
  h.exifDpi = 300;
  h.xmp = CameraXmpPacket();
  h.icc = MakeIccProfile(200);
  put("heif", "turned-with-metadata", EncodeHeif(h));
  // Without this reset the transform, the Exif values, the XMP packet and the profile of the
  // previous seed would carry over into the thumbnail seed.
  h = {};
  h.width = 96;
  h.height = 64;
  h.thumbnailBox = 32;
  put("heif", "thumbnail", EncodeHeif(h));
  h = {};
  h.width = 32;
  h.height = 24;
  h.bitDepth = 10;
  put("heif", "10-bit", EncodeHeif(h));
  // The AVIF seed depends on an encoder that may be absent, so the corpus can be one file shorter
  // on some machines. `h` still holds the 32 x 24 size, but its depth has to go back from 10 to 8.
  if (HeifEncoderAvailable(true)) {
    h.bitDepth = 8;
    h.av1 = true;
    put("heif", "avif", EncodeHeif(h));
  }
  put("heif", "no-image", HeifWithoutImage());
  return 0;
}
