#pragma once
// What a JPEG header says, read without decoding any pixel: size, color class, progressive or
// not, and the JFIF density. Reads markers up to the frame header only, so a 24 MP file with a
// large EXIF block costs a few small reads.
// Threads: any; the functions keep no state between calls.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quorvix::imaging {

// Rgb24: three components of 8 bits (YCbCr or RGB), the only class the program edits.
// Cmyk: four components (CMYK or YCCK). Other: any other component count, a precision other
// than 8 bits, or a coding process the decoder does not support (lossless, hierarchical).
enum class JpegColorClass { Rgb24, Grayscale, Cmyk, Other };

enum class ProbeStatus {
  Ok,
  NotJpeg,   // no SOI marker at the start (includes an empty file)
  Corrupt,   // broken marker structure, or the header ends before the frame header
  ReadError, // the file could not be opened or read
};

struct JpegInfo {
  int width = 0;
  int height = 0;
  int components = 0;
  int precision = 0; // bits per sample
  JpegColorClass colorClass = JpegColorClass::Other;
  bool progressive = false;
  bool arithmetic = false;
  // JFIF density in dots per inch (dots per cm converted); 0 when the file has no JFIF
  // header or gives an aspect ratio only.
  float dpiX = 0;
  float dpiY = 0;
};

struct ProbeResult {
  ProbeStatus status = ProbeStatus::NotJpeg;
  JpegInfo info; // meaningful when status == Ok
};

ProbeResult ProbeJpeg(const uint8_t *data, std::size_t size);
// Reads the head of the file in small chunks, skipping over metadata blocks; never the whole
// file.
ProbeResult ProbeJpegFile(const std::filesystem::path &path);

} // namespace quorvix::imaging
