#pragma once
// Test fixtures made in code: JPEG files written with libjpeg directly (independent of the
// code under test), photo-like pixel patterns and temporary folders.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvix::testing {

enum class Pattern {
  Gradient,   // smooth ramps in all three channels
  Photo,      // gradients plus grain: compresses like a camera picture
  Flat,       // one color
};

struct JpegOptions {
  int components = 3;        // 1 grayscale, 3 YCbCr, 4 CMYK
  bool progressive = false;
  bool arithmetic = false;
  int quality = 92;
  bool subsample420 = true;  // otherwise 4:4:4
  double dpi = 72.0;         // 0 writes no JFIF density
  Pattern pattern = Pattern::Photo;
  uint32_t flatColor = 0xFF808080; // for Pattern::Flat, 0xAARRGGBB
  unsigned seed = 1;
  // Extra markers written after the header: {marker code (e.g. 0xE1), bytes}.
  std::vector<std::pair<int, std::vector<uint8_t>>> markers;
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

// Writes a JPEG file; returns its bytes.
std::vector<uint8_t> WriteJpeg(const std::filesystem::path &path, int width, int height,
                               const JpegOptions &opt = {});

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
