#pragma once
// A TIFF structure in memory (an EXIF block, a multi-picture index) read in its own byte
// order; every read is checked against the bytes with has() first. Private to this module's
// readers.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvix::imaging {

struct TiffView {
  std::span<const uint8_t> bytes;
  bool big = false; // "MM": most significant byte first

  bool has(uint64_t offset, uint64_t n) const {
    return offset <= bytes.size() && n <= bytes.size() - offset;
  }
  unsigned u16(uint64_t at) const {
    const uint8_t *p = bytes.data() + at;
    return big ? unsigned(p[0] << 8 | p[1]) : unsigned(p[1] << 8 | p[0]);
  }
  uint32_t u32(uint64_t at) const {
    return big ? uint32_t(u16(at)) << 16 | u16(at + 2) : uint32_t(u16(at + 2)) << 16 | u16(at);
  }
  // Reads the header ("II" or "MM", 42, the first directory's offset) and takes its byte
  // order; false when the bytes do not start a TIFF structure.
  bool ReadHeader(uint32_t &firstIfd) {
    if (!has(0, 8))
      return false;
    if (bytes[0] == 'M' && bytes[1] == 'M')
      big = true;
    else if (bytes[0] == 'I' && bytes[1] == 'I')
      big = false;
    else
      return false;
    if (u16(2) != 42)
      return false;
    firstIfd = u32(4);
    return true;
  }
};

} // namespace quorvix::imaging
