#pragma once
// JPEG encode from the 4-byte pixel layout (B, G, R, X): quality 100 and 4:4:4 by default, a
// JFIF header with the density in dots per inch (rounded), then the metadata markers. Into
// memory, or into a file through SafeFileWriter (temporary file, renamed when complete).
// Pixels are fed to libjpeg as they are (no per-pixel work here), in batches of rows.
// Threads: any; each call owns all of its state. `Image` and `MarkerSet` are only read.

#include "imaging/Image.h"
#include "imaging/JpegMarkers.h"
#include "imaging/SafeFileWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace quorvix::imaging {

enum class EncodeStatus {
  Ok,
  InvalidInput, // null image, bad size, a marker over 65533 bytes or not APPn/COM
  OutOfMemory,
  Aborted,      // the row source returned false
  EncoderError, // libjpeg failed
  WriteFailed,  // see EncodeResult::write
};

struct EncodeResult {
  EncodeStatus status = EncodeStatus::Ok;
  WriteStatus write = WriteStatus::Ok; // why, when status == WriteFailed
  bool ok() const { return status == EncodeStatus::Ok; }
};

struct EncodeSettings {
  int quality = 100;
  const MarkerSet *markers = nullptr; // not owned; written after the JFIF header
};

// Rows on demand: fill(y, row) writes row y (rows come in order 0, 1, ...) as `width` pixels
// of 4 bytes B, G, R, X into `row`; returning false stops the encode (Aborted).
struct RowSource {
  int width = 0;
  int height = 0;
  float dpiX = 96;
  float dpiY = 96;
  std::function<bool(int y, uint8_t *row)> fill;
};

// From a whole image (Rgb24 or Argb32; the fourth byte is ignored), at the image's dpi.
EncodeResult EncodeJpeg(const Image &image, std::vector<uint8_t> &out,
                        const EncodeSettings &settings = {});
EncodeResult EncodeJpeg(const RowSource &source, std::vector<uint8_t> &out,
                        const EncodeSettings &settings = {});

// Into a file, replacing it only when complete. `protectedFile`: see SafeFileWriter::open.
EncodeResult EncodeJpegFile(const Image &image, const std::filesystem::path &target,
                            const EncodeSettings &settings = {},
                            const std::filesystem::path &protectedFile = {});
EncodeResult EncodeJpegFile(const RowSource &source, const std::filesystem::path &target,
                            const EncodeSettings &settings = {},
                            const std::filesystem::path &protectedFile = {});

} // namespace quorvix::imaging
