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
};

} // namespace quorvix::imaging
