#pragma once
// Test fixtures made in code: JPEG files written with libjpeg directly (independent of the
// code under test), photo-like pixel patterns and temporary folders.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvix::testing {

enum class Pattern {
  Gradient,  // smooth ramps in all three channels
  Photo,     // gradients plus grain: compresses like a camera picture
  Flat,      // one color
  Quadrants, // four flat quarters: JpegOptions::quadrants
};

struct JpegOptions {
  int components = 3; // 1 grayscale, 3 YCbCr, 4 CMYK
  bool progressive = false;
  bool arithmetic = false;
  int quality = 92;
  bool subsample420 = true; // otherwise 4:4:4
  double dpi = 72.0;        // 0 writes no JFIF density
  Pattern pattern = Pattern::Photo;
  uint32_t flatColor = 0xFF808080; // for Pattern::Flat, 0xAARRGGBB
  // For Pattern::Quadrants: top-left, top-right, bottom-left, bottom-right (0xAARRGGBB); the
  // split lies at width / 2 and height / 2.
  std::array<uint32_t, 4> quadrants = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
  unsigned seed = 1;
  // Extra markers written after the header: {marker code (e.g. 0xE1), bytes}.
  std::vector<std::pair<int, std::vector<uint8_t>>> markers;
  // Written as APP2 ICC_PROFILE chunks after the markers when not empty.
  std::vector<uint8_t> iccProfile;
  // Progressive with one scan per AC coefficient and component: 190 scans for three
  // components, a small "scan bomb".
  bool manyScans = false;
  // Sequential, one scan per component instead of one for all three (libjpeg then keeps the
  // whole picture's coefficients as for a progressive file).
  bool scanPerComponent = false;
  int restartRows = 0; // a restart marker every this many MCU rows (0: none)
};

// RGB rows (3 bytes a pixel) for the pattern; what WriteJpeg encodes.
std::vector<uint8_t> MakeRgbPixels(int width, int height, const JpegOptions &opt);

// Encodes into memory.
std::vector<uint8_t> EncodeJpeg(int width, int height, const JpegOptions &opt = {});
// Encodes given RGB rows (3 bytes a pixel, tightly packed) into memory.
std::vector<uint8_t> EncodeJpegFromRgb(const uint8_t *rgb, int width, int height,
                                       const JpegOptions &opt = {});

void WriteFile(const std::filesystem::path &path, const std::vector<uint8_t> &bytes);
std::vector<uint8_t> ReadFile(const std::filesystem::path &path);
// Writes `bytes` as `name` in `folder` through open(2), the name's bytes as they are: names
// that are not UTF-8 reach the folder unchanged.
void WriteFileNamedByBytes(const std::filesystem::path &folder, const std::string &name,
                           const std::vector<uint8_t> &bytes);
// File names that are not UTF-8, each ending in ".jpg": a byte order mark's bytes (FF FE), an
// overlong "/" (C0 AF), an encoded surrogate (ED A0 80). The first two read alike once decoded.
std::vector<std::string> NonUtf8JpegNames();

// Writes a JPEG file; returns its bytes.
std::vector<uint8_t> WriteJpeg(const std::filesystem::path &path, int width, int height,
                               const JpegOptions &opt = {});

// Rewrites the size in the frame header (SOFn) of a JPEG, e.g. to claim 65500 x 65500.
void SetFrameSize(std::vector<uint8_t> &jpeg, int width, int height);

// An APP1 Exif payload ("Exif\0\0" and a little-endian TIFF): IFD0 with Orientation 1 and
// IFD1 carrying `thumbnail` as the embedded JPEG thumbnail.
std::vector<uint8_t> MakeExifPayload(const std::vector<uint8_t> &thumbnail);

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::filesystem::path &path() const { return path_; }
  std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

} // namespace quorvix::testing
