/*
 * Builds a JPEG whose APP2 segment indexes the preview images appended behind it. MpfJpeg computes
 * the sizes first, since the primary entry records a length that already includes the segment,
 * then hands the entries to MpfIndex, which writes its numbers through Out in the chosen byte
 * order. The JPEG marker and segment length stay big-endian either way.
 */
#include "support/MpfFixtures.h"

#include <stdexcept>

namespace quorvix::testing {

namespace {

struct Out {
  std::vector<uint8_t> &b;
  bool big;
  void u16(unsigned v) {
    if (big) {
      b.push_back(uint8_t(v >> 8));
      b.push_back(uint8_t(v));
    } else {
      b.push_back(uint8_t(v));
      b.push_back(uint8_t(v >> 8));
    }
  }
  // The order of the halves follows the byte order too: 0x00010002 becomes 02 00 01 00 in
  // little-endian.
  void u32(uint32_t v) {
    if (big) {
      u16(v >> 16);
      u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF);
      u16(v >> 16);
    }
  }
  void entry(unsigned tag, unsigned type, uint32_t count, uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  }
};

} // namespace

std::vector<uint8_t> MpfIndex(const std::vector<MpEntry> &entries, bool bigEndian) {
  std::vector<uint8_t> b;
  Out o{b, bigEndian};
  b.push_back(bigEndian ? 'M' : 'I');
  b.push_back(bigEndian ? 'M' : 'I');
  o.u16(42);
  o.u32(8);
  o.u16(3);
  // MPFVersion "0100" is held in the entry itself, byte for byte.
  o.u16(0xB000);
  o.u16(7);
  o.u32(4);
  b.insert(b.end(), {'0', '1', '0', '0'});
  o.entry(0xB001, 4, 1, uint32_t(entries.size()));
  // Sixteen bytes per entry, too long to sit in the value field, so the field holds their offset
  // from the TIFF header.
  o.entry(0xB002, 7, uint32_t(16 * entries.size()), kMpEntriesAt);
  o.u32(0); // no next directory
  for (const MpEntry &e : entries) {
    o.u32(e.attribute);
    o.u32(e.size);
    o.u32(e.offset);
    o.u16(0);
    o.u16(0);
  }
  return b;
}

std::vector<uint8_t> MpfJpeg(const std::vector<uint8_t> &picture,
                             const std::vector<std::vector<uint8_t>> &previews, bool bigEndian) {
  if (picture.size() < 2 || picture[0] != 0xFF || picture[1] != 0xD8)
    throw std::invalid_argument("MpfJpeg: not a JPEG");
  const uint32_t tiffAt = 2 + 4 + 4; // SOI, marker and length, "MPF\0"
  const uint32_t indexSize = kMpEntriesAt + 16 * uint32_t(1 + previews.size());
  // A 1000-byte picture with one preview has an index of 50 + 32 = 82 bytes, so primarySize is
  // 1090 and the preview's offset is 1090 - 10 = 1080.
  const uint32_t primarySize = uint32_t(picture.size()) + 4 + 4 + indexSize;
  std::vector<MpEntry> entries = {{kMpPrimary, primarySize, 0}};
  uint32_t at = primarySize;
  for (const std::vector<uint8_t> &p : previews) {
    entries.push_back({kMpLargeThumb, uint32_t(p.size()), at - tiffAt});
    at += uint32_t(p.size());
  }
  const std::vector<uint8_t> index = MpfIndex(entries, bigEndian);
  std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE2};
  // Counts its own two bytes but not the marker.
  const unsigned length = unsigned(2 + 4 + index.size());
  out.push_back(uint8_t(length >> 8));
  out.push_back(uint8_t(length));
  out.insert(out.end(), {'M', 'P', 'F', '\0'});
  out.insert(out.end(), index.begin(), index.end());
  out.insert(out.end(), picture.begin() + 2, picture.end());
  for (const std::vector<uint8_t> &p : previews)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

} // namespace quorvix::testing
