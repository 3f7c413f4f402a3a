#pragma once
// What a JPEG header says, read without decoding any pixel: size, color class, progressive or
// not, the EXIF orientation and the resolution (from the JFIF header, else from EXIF). Reads
// the segment headers up to the first scan (the JFIF and EXIF blocks count before or after the
// frame header, as the decoder and the metadata reader take them), and of an EXIF block only
// the few fields of its first directory, so a 24 MP file with a large EXIF block costs a few
// small reads. Threads: any; the functions keep no state between calls.

#include "imaging/Orientation.h"
#include "imaging/PictureFormat.h"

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
  // The codec the header was read for. A HEIF's header is its primary image's: the size and
  // precision of the picture it decodes to (its own turn, mirror and crop applied), colour
  // class Rgb24, and orientation Normal since the decode has turned it already.
  PictureFormat format = PictureFormat::Jpeg;
  int width = 0;
  int height = 0;
  int components = 0;
  int precision = 0; // bits per sample
  JpegColorClass colorClass = JpegColorClass::Other;
  bool progressive = false;
  bool arithmetic = false;
  // Resolution in dots per inch (per centimetre converted): the JFIF density when the JFIF
  // header gives one (it wins over EXIF when both are there); else EXIF XResolution and
  // YResolution (Y taken from X when missing) in ResolutionUnit inches or centimetres
  // (inches when the unit is missing, as TIFF has it). 0 when neither gives one: no JFIF
  // density, unit 1 (no absolute unit), or a value of 0 or outside [1, 65535] dpi.
  float dpiX = 0;
  float dpiY = 0;
  // EXIF Orientation of IFD0 (SHORT, or LONG as some writers store it); Normal when there is
  // none or its value is not 1 to 8. Of several values the first counts, read where it is
  // stored (in the entry, or at its offset when the values take more than four bytes), as
  // the common readers take it; the resolution's entries are read the same way. Width and
  // height above are the stored ones.
  Orientation orientation = Orientation::Normal;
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
