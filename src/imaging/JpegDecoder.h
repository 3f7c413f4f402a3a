#pragma once
// JPEG decode straight into an Rgb24 `Image` (fourth byte 0xFF), at full size or DCT-scaled
// by 1/2, 1/4 or 1/8. Bad input never crashes and never throws: every libjpeg error is caught
// inside the decoder and returned as a status. Headers claiming more than kMaxPixels pixels
// and files of more than kMaxScans scans are refused before the work they would cost.
// Threads: any; each call owns all of its state, so several decodes may run at once.

#include "imaging/Image.h"
#include "imaging/JpegProbe.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace quorvix::imaging {

class Metadata;

enum class DecodeStatus {
  Ok,
  NotJpeg,
  NotRgb24,        // a JPEG of another color class (see DecodeResult::info.colorClass)
  TooLarge,        // the header claims more than kMaxPixels pixels
  TooManyScans,    // more than kMaxScans scans
  OutOfMemory,     // also: more than DecodeOptions::maxMemory
  ReadError,       // the file could not be read
  Corrupt,         // a fatal decoder error
  Cancelled,       // the cancellation flag was raised
  InvalidArgument, // scale denominator other than 1, 2, 4, 8
};

constexpr long long kMaxPixels = 250'000'000; // on the pixel count, not per side
constexpr int kMaxScans = 100;

struct DecodeOptions {
  int scaleDenom = 1; // 1, 2, 4 or 8: DCT-scaled decode
  // Convert from the embedded ICC profile to sRGB (thumbnails). A profile Qt cannot use
  // leaves the pixels as decoded.
  bool applyIccProfile = false;
  // Return the embedded ICC profile bytes in DecodeResult::iccProfile.
  bool wantIccProfile = false;
  // Not owned; checked between row batches and between scans. Raised -> Cancelled.
  const std::atomic<bool> *cancel = nullptr;
  // Not owned; when set, the file's metadata is read from the same bytes that are decoded,
  // so picture and metadata always belong together.
  Metadata *metadata = nullptr;
  // The most memory libjpeg may take for this decode, in bytes: a file whose whole-picture
  // coefficient buffers do not fit fails as OutOfMemory before they are allocated (there is
  // no backing store). The markers kept for the ICC profile come on top (they are bounded by
  // the file). 0: what the header read before libjpeg starts says the picture needs
  // (DecoderWorkingBytes), so libjpeg never takes more than the estimates made from it.
  uint64_t maxMemory = 0;
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::NotJpeg;
  JpegInfo info;  // the header, full size; filled whenever the header could be read
  Image image;    // Rgb24, ceil(width / scaleDenom) x ceil(height / scaleDenom); dpi
                  // set from the file's resolution when it gives one (JpegInfo::dpiX)
  float dpiX = 0; // the file's resolution in dots per inch (JFIF, else EXIF), 0 when none
  float dpiY = 0;
  int warnings = 0; // corrupt-data warnings; they do not fail a file
  // The file ended inside the entropy data. Rows no scan reached are grey 0x808080: in a
  // sequential file every row from the 8- or 16-row band where the data ended; a progressive
  // file cut after its first scan keeps every row, only coarser. The status stays Ok.
  // False for a complete picture that only lacks its EOI marker, and for a damaged segment
  // that libjpeg resynchronises at a restart marker.
  bool incomplete = false;
  std::vector<uint8_t> iccProfile; // when DecodeOptions::wantIccProfile and present
};

DecodeResult DecodeJpeg(const uint8_t *data, std::size_t size, const DecodeOptions &options = {});
DecodeResult DecodeJpegFile(const std::filesystem::path &path, const DecodeOptions &options = {});

// Output side for a DCT-scaled decode: ceil(side / denom), as libjpeg computes it.
constexpr int ScaledSide(int side, int denom) {
  return (side + denom - 1) / denom;
}

const char *DecodeStatusName(DecodeStatus status);

// Converts an Rgb24 picture from the RGB profile `icc` to sRGB in place (thumbnails); a
// profile Qt cannot use, or one of another colour space, leaves the pixels as they are.
void ConvertToSrgb(Image &image, const std::vector<uint8_t> &icc);

} // namespace quorvix::imaging
