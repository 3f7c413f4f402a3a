/*
 * Finds the small JPEG that a camera file embeds in its EXIF block. ReadExifBlock walks the JPEG's
 * segments and returns the TIFF bytes behind the EXIF identifier; FindExifThumbnail steps from the
 * first directory to the second and returns a view into those bytes. ReadExifThumbnail joins the
 * two and copies the view out, since the block it points into ends with the call.
 */
#include "imaging/ExifThumbnail.h"

#include "imaging/JpegSegments.h"
#include "imaging/TiffView.h"

#include <cstring>

namespace quorvix::imaging {

namespace {

struct Tiff : TiffView {
  // The value of a SHORT or LONG entry of count 1 (held in the entry itself).
  bool scalar(uint64_t entry, uint32_t &value) const {
    // An entry is 12 bytes: tag at 0, type at 2, count at 4, value at 8.
    const unsigned type = u16(entry + 2);
    if (u32(entry + 4) != 1)
      return false;
    if (type == 3)
      value = u16(entry + 8);
    else if (type == 4)
      value = u32(entry + 8);
    else
      return false;
    return true;
  }
};

constexpr unsigned kJpegInterchangeFormat = 0x0201;
constexpr unsigned kJpegInterchangeFormatLength = 0x0202;

} // namespace

std::span<const uint8_t> FindExifThumbnail(std::span<const uint8_t> bytes) {
  Tiff t{bytes};
  uint32_t ifd0 = 0;
  if (!t.ReadHeader(ifd0))
    return {};
  if (!t.has(ifd0, 2))
    return {};
  const unsigned count0 = t.u16(ifd0);
  // The link to the next directory follows the entries: a directory at 8 with 10 entries has it at
  // 8 + 2 + 120 = 130.
  const uint64_t next = uint64_t(ifd0) + 2 + 12ull * count0;
  if (!t.has(next, 4))
    return {};
  const uint32_t ifd1 = t.u32(next);
  // A link of 0 means there is no second directory.
  if (ifd1 == 0 || ifd1 == ifd0 || !t.has(ifd1, 2))
    return {};
  const unsigned count1 = t.u16(ifd1);
  if (!t.has(ifd1 + 2, 12ull * count1))
    return {};
  uint32_t offset = 0, length = 0;
  bool haveOffset = false, haveLength = false;
  // A repeated tag replaces the earlier result, so the last one counts even when its value is
  // unreadable.
  for (unsigned i = 0; i < count1; ++i) {
    const uint64_t e = uint64_t(ifd1) + 2 + 12ull * i;
    const unsigned tag = t.u16(e);
    if (tag == kJpegInterchangeFormat)
      haveOffset = t.scalar(e, offset);
    else if (tag == kJpegInterchangeFormatLength)
      haveLength = t.scalar(e, length);
  }
  if (!haveOffset || !haveLength || length < 4 || !t.has(offset, length))
    return {};
  const std::span<const uint8_t> jpeg = bytes.subspan(offset, length);
  if (jpeg[0] != 0xFF || jpeg[1] != 0xD8)
    return {};
  return jpeg;
}

std::vector<uint8_t> ReadExifBlock(const std::filesystem::path &path) {
  // Segments as the decoder reads them; the ones in front of the block are seeked over.
  JpegSegmentWalker walker(path, SegmentDamage::Tolerate);
  JpegSegment s;
  std::vector<uint8_t> scratch;
  while (walker.next(s)) {
    if (s.code == jpeg::kSos || s.code == jpeg::kEoi)
      return {}; // the first scan or the end: no EXIF in front of it
    // Six identifier bytes and the eight of a TIFF header are the least that can be of use.
    if (s.code != jpeg::kApp1 || s.size < 6 + 8)
      continue;
    const uint8_t *id = walker.bytes(s.payload, 6);
    if (!id || std::memcmp(id, "Exif\0\0", 6) != 0)
      continue;
    const uint8_t *p = walker.payload(s, scratch);
    if (!p)
      return {};
    return std::vector<uint8_t>(p + 6, p + s.size);
  }
  return {};
}

std::vector<uint8_t> ReadExifThumbnail(const std::filesystem::path &path) {
  const std::vector<uint8_t> block = ReadExifBlock(path);
  const std::span<const uint8_t> jpeg = FindExifThumbnail(block);
  return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
}

} // namespace quorvix::imaging
